// The parts of the front end that need no display: pictures, sounds, frame statistics, row order
// of screenshots, the device key names and the text faces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "app/window/device_input.h"
#include "app/window/font.h"
#include "app/window/frame_stats.h"
#include "app/window/pictures.h"
#include "app/window/screenshot.h"
#include "app/window/sound_bridge.h"
#include "app/window/sound_synth.h"
#include "support/required_group.h"

namespace {

// A pixel is four bytes in the order red, green, blue, alpha, so index 3 is the opacity from 0
// (clear) to 255 (solid).
int alphaAt(const app::Picture& p, int x, int y) { return p.pixel(x, y)[3]; }

TEST(Pictures, ScopeIsBlackOutsideTheLensWithAFineCrossAndMilDots) {
  app::Picture p = app::makeScopeOverlay(512);
  ASSERT_EQ(p.width, 512);
  int c = 256;
  EXPECT_EQ(alphaAt(p, 0, 0), 255) << "corners are black";
  EXPECT_EQ(alphaAt(p, 511, 511), 255);
  EXPECT_EQ(alphaAt(p, c, c), 255) << "cross at the centre";
  EXPECT_EQ(alphaAt(p, c + 30, c + 30), 0) << "the view is clear between the lines";
  EXPECT_EQ(alphaAt(p, c + 30, c), 255) << "horizontal line";
  // Alpha alone says that a pixel is drawn, not its colour; a red of 0 rules out a white or red
  // cross.
  EXPECT_EQ(p.pixel(c, c)[0], 0);
  // Dots sit on the thin line: the pixel just above the line is inked at a dot, clear between dots.
  int step = (512 / 5) / 5;
  // Integer division makes step 102 / 5 = 20, so the dot is looked for at x 276 and the gap at x
  // 286, both in row 254, two above the centre.
  EXPECT_GT(alphaAt(p, c + step, c - 2), 0) << "a mil dot";
  EXPECT_EQ(alphaAt(p, c + step + step / 2, c - 2), 0) << "between dots";
}

TEST(Pictures, RegistryFindsByAnyCaseAndKeepsWhatItMade) {
  app::PictureRegistry r;
  for (const char* name : {"white", "Crosshair", "SCOPE"}) EXPECT_NE(r.find(name), nullptr) << name;
  EXPECT_EQ(r.find("no-such-picture"), nullptr);
  int made = 0;
  // The maker counts its runs, so the check after both lookups shows that a picture is made once
  // and kept, not rebuilt on each find.
  r.add("Flag", [&] {
    ++made;
    app::Picture p;
    p.width = p.height = 1;
    p.rgba = {255, 0, 0, 255};
    return p;
  });
  const app::Picture* a = r.find("flag");
  // Comparing addresses shows that both spellings reach one stored picture; two equal copies would
  // fail here.
  EXPECT_EQ(r.find("FLAG"), a);
  EXPECT_EQ(made, 1);
  app::Picture cross = app::makeCrosshair(64);
  EXPECT_EQ(alphaAt(cross, 32, 32), 255);
  EXPECT_EQ(alphaAt(cross, 5, 5), 0);
}

TEST(Sounds, NamesPickTheirKind) {
  struct Case {
    const char* clip;
    app::SoundKind kind;
  };
  const Case cases[] = {{"Shot", app::SoundKind::Shot},      {"sniper_fire", app::SoundKind::Shot},
                        {"BoltAction", app::SoundKind::Bolt}, {"reload", app::SoundKind::Reload},
                        {"BulletHit", app::SoundKind::Thud},  {"alarm", app::SoundKind::Alarm},
                        {"footstep", app::SoundKind::Step},   {"menu_beep", app::SoundKind::Click},
                        {"kill_confirm", app::SoundKind::Kill}, {"results_jingle", app::SoundKind::Jingle},
                        {"", app::SoundKind::Click}};
  for (const auto& c : cases) EXPECT_EQ(app::soundKindFor(c.clip), c.kind) << c.clip;
}

// Peak level of the samples in [from, to) seconds, [0, 1].
float peak(const std::vector<std::int16_t>& s, float from, float to) {
  int m = 0;
  // The size check cuts a range that runs past the end of a short sound, so the cut-off part
  // counts as silence and a range wholly past the end gives 0.
  for (auto i = static_cast<std::size_t>(from * app::kSampleRate); i < s.size() && i < to * app::kSampleRate; ++i)
    m = std::max(m, std::abs(static_cast<int>(s[i])));
  // 32767 is the largest 16-bit sample, so a full-scale positive peak gives 1.
  return m / 32767.0f;
}

TEST(Sounds, ShapesMatchWhatTheyAreFor) {
  auto shot = app::synthesise(app::SoundKind::Shot);
  EXPECT_GT(peak(shot, 0, 0.01f), 0.5f) << "a sharp crack at once";
  EXPECT_GT(peak(shot, 0.2f, 0.4f), 0.01f) << "with a tail";
  // This also holds for a shot shorter than a second, since peak gives 0 past the end and the
  // check above puts the right side over 0.01.
  EXPECT_LT(peak(shot, 1.0f, 1.2f), peak(shot, 0.2f, 0.4f)) << "that dies away";

  auto bolt = app::synthesise(app::SoundKind::Bolt);
  EXPECT_GT(peak(bolt, 0, 0.02f), 0.3f) << "first click";
  EXPECT_LT(peak(bolt, 0.15f, 0.25f), 0.05f) << "a pause";
  // Without this second click the quiet stretch above could just be the end of the sound.
  EXPECT_GT(peak(bolt, 0.28f, 0.3f), 0.3f) << "second click";

  auto click = app::synthesise(app::SoundKind::Click);
  // Sizes count samples, so this asks for a click under a quarter as long as the shot.
  EXPECT_LT(click.size(), shot.size() / 4);
  EXPECT_LT(peak(click, 0, 1), 0.4f) << "unknown sounds stay soft";

  for (auto kind : {app::SoundKind::Reload, app::SoundKind::Thud, app::SoundKind::Alarm, app::SoundKind::Step}) {
    auto s = app::synthesise(kind);
    EXPECT_GT(peak(s, 0, 10), 0.05f);
    // The bound leaves headroom under full scale: 0.91 * 32767 is about 29818.
    EXPECT_LE(peak(s, 0, 10), 0.91f) << "never clips";
  }
}

TEST(Sounds, RecordedPlaysBecomeVoices) {
  engine::AudioPlay flat;
  flat.volume = 0.4f;
  flat.pitch = 0;  // a broken pitch plays as made
  EXPECT_FALSE(app::voiceFor(flat).position.has_value());
  EXPECT_FLOAT_EQ(app::voiceFor(flat).pitch, 1.0f);
  engine::AudioPlay placed;
  placed.spatialBlend = 1;
  placed.position = {1, 2, 3};
  placed.loop = true;
  auto v = app::voiceFor(placed);
  // Fatal on failure, because reading an empty optional on the next line would be undefined
  // behaviour.
  ASSERT_TRUE(v.position.has_value());
  EXPECT_EQ(*v.position, (engine::Vec3{1, 2, 3}));
  EXPECT_TRUE(v.loop);
}

TEST(FrameStatsTest, ShownFramesLastNearlyOneRefreshOfTheDisplay) {
  // The period is 0.9 / rate with the rate held to 30..240: 1 Hz gives 0.9 / 30 = 30 ms and 1000
  // Hz gives 0.9 / 240 = 3.75 ms. Zero and negative rates count as 60 Hz, 15 ms.
  for (auto [hz, period] : {std::pair{60, 0.9 / 60}, {144, 0.9 / 144}, {0, 0.9 / 60}, {-5, 0.9 / 60},
                            {1, 0.9 / 30}, {1000, 0.9 / 240}})
    EXPECT_DOUBLE_EQ(app::framePeriod(hz), period) << hz << " Hz";
}

TEST(FrameStatsTest, MedianAndP99) {
  EXPECT_DOUBLE_EQ(app::summarise({}).medianMs, 0);
  EXPECT_DOUBLE_EQ(app::summarise({3, 1, 2}).medianMs, 2);
  // An even count has no middle value: sorted, 1 2 3 4 gives the mean of 2 and 3.
  EXPECT_DOUBLE_EQ(app::summarise({4, 1, 3, 2}).medianMs, 2.5);
  // Once the three slow frames are set, sorting gives 197 tens, then 30, 40 and 50. They are
  // scattered through the input, so summarise can't rely on its order.
  std::vector<double> ms(200, 10.0);
  ms[17] = 50;
  ms[90] = 40;
  ms[150] = 30;
  auto s = app::summarise(ms);
  EXPECT_DOUBLE_EQ(s.medianMs, 10);
  EXPECT_DOUBLE_EQ(s.p99Ms, 30) << "the 198th of 200 sorted: two slower frames lie above it";
  EXPECT_EQ(app::formatBench({1.5, 3.25}), "median frame ms: 1.500  p99: 3.250");
}

TEST(ScreenshotRows, FlipPutsTheTopRowFirst) {
  // Odd counts have a middle row that must stay in place, and a single row must come back
  // unchanged.
  for (int rows : {1, 2, 3, 4}) {
    std::vector<std::uint8_t> px;
    // Each row is two bytes, its own number and a constant 7; the 7 staying second shows that
    // whole rows move and their bytes aren't reversed.
    for (int r = 0; r < rows; ++r) px.insert(px.end(), {static_cast<std::uint8_t>(r), 7});
    app::flipRows(px, 2, rows);
    for (int r = 0; r < rows; ++r) {
      EXPECT_EQ(px[r * 2], rows - 1 - r) << rows << " rows";
      EXPECT_EQ(px[r * 2 + 1], 7);
    }
  }
}

TEST(DeviceKeys, EveryNameTheGameReadsIsBound) {
  // A set, because only the presence of a name matters, not how many keys share it.
  std::set<std::string> names;
  for (const auto& b : app::keyBindings()) names.insert(b.name);
  for (const char* n : {"Jump", "Space", "LeftShift", "LeftControl", "R", "Q", "Z", "X", "C", "V", "Escape"})
    EXPECT_TRUE(names.count(n)) << n;
}

// A free cursor does not turn the view: moving it over the window writes no look, and leaves
// the look a drag on the look pad wrote (the pointer router writes the same axes).
TEST(DeviceKeys, AFreeCursorDoesNotLook) {
  app::DeviceInput devices;
  engine::Input input;
  devices.onCursor(100, 100);
  // Two positions are needed to make a movement: this one is 60 across and -30 down from the
  // first, which would show on both axes if a free cursor turned the view.
  devices.onCursor(160, 70);
  devices.apply(input);
  input.snapshot();
  EXPECT_EQ(input.getAxis("Mouse X"), 0.0f);
  EXPECT_EQ(input.getAxis("Mouse Y"), 0.0f);
  input.setAxis("Mouse X", 0.4f);  // the look pad, dragged
  devices.onCursor(200, 70);
  // The axis must be left unwritten here; even writing 0 for "no look" would wipe out the pad's
  // 0.4.
  devices.apply(input);
  input.snapshot();
  EXPECT_EQ(input.getAxis("Mouse X"), 0.4f);
}

// The crosshair carries both a dark core and a light rim, so one of them stands out on any view.
TEST(Pictures, CrosshairHasADarkCoreInALightRim) {
  const app::Picture p = app::makeCrosshair(64);
  int dark = 0, light = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
      // Faint pixels would take on the colour of the view behind them, so they count as neither
      // dark nor light.
      if (px[3] < 200) continue;
      if (px[0] < 40 && px[1] < 40 && px[2] < 40) ++dark;
      if (px[0] > 215 && px[1] > 215 && px[2] > 215) ++light;
    }
  // The picture has 64 * 64 = 4096 pixels, so each tone must cover more than about 2.4% of it.
  EXPECT_GT(dark, 100);
  EXPECT_GT(light, 100);
}

TEST(Text, FaceLoadsAndMeasures) {
  auto path = app::Font::defaultPath(false);
  if (path.empty()) SNIPER_SKIP_GROUP("window", "fonts-dejavu-core is not installed");
  app::Font f;
  ASSERT_TRUE(f.load(path));
  // A separate Font takes the failing load, so the face in f stays loaded for the measurements
  // below.
  EXPECT_FALSE(app::Font().load("/nonexistent.ttf"));
  float one = f.width("MMMM", 20), two = f.width("MMMM", 40);
  EXPECT_GT(one, 20);
  EXPECT_NEAR(two, 2 * one, 0.5f) << "widths scale with size";
  EXPECT_GT(f.width("é", 20), 0) << "Latin-1 is baked";
  std::vector<app::GlyphQuad> q;
  float x = 0;
  f.layout("Hi", 20, x, 30, &q);
  // Fatal on failure, since q[0] and q[1] are read next.
  ASSERT_EQ(q.size(), 2u);
  EXPECT_LT(q[0].y0, 30) << "glyphs rise above the baseline";
  EXPECT_GE(q[1].x0, q[0].x0);
}

TEST(Text, Utf8DecodesAndSurvivesBrokenBytes) {
  std::string s = "a\xC3\xA9\xE2\x82\xAC\xC3";  // a, é, €, then a cut-off sequence
  // nextCodePoint moves i past the bytes it used, so i goes 0, 1, 3, 6 and then 7.
  std::size_t i = 0;
  EXPECT_EQ(app::nextCodePoint(s, i), U'a');
  EXPECT_EQ(app::nextCodePoint(s, i), U'\u00E9');
  EXPECT_EQ(app::nextCodePoint(s, i), U'\u20AC');
  // The cut-off lead byte comes back as its own value and uses up one byte, so a loop over broken
  // text still reaches the end.
  EXPECT_EQ(app::nextCodePoint(s, i), 0xC3u);
  EXPECT_EQ(i, s.size());
}

}  // namespace
