// Runs the real program in a window on the gameplay scene, scripted the way a player would play
// (confirm the briefing, raise the scope), and checks the pictures it writes and its report.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/required_group.h"
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  nlohmann::json report;
  // Channels in [0, 1].
  float r(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4] / 255.0f; }
  float g(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 1] / 255.0f; }
  float b(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 2] / 255.0f; }
  float brightness(int x, int y) const { return (r(x, y) + g(x, y) + b(x, y)) / 3; }
  bool sky(int x, int y) const { return b(x, y) > r(x, y) + 0.05f && brightness(x, y) > 0.4f; }
  // Sand, rock or building: warm, not sky, not black.
  bool ground(int x, int y) const { return r(x, y) >= b(x, y) && brightness(x, y) > 0.15f; }
  bool dark(int x, int y) const { return brightness(x, y) < 0.1f; }
  // The crosshair's thin lines are drawn see-through: clearly darker than the sand they cross.
  bool inked(int x, int y) const { return brightness(x, y) < 0.3f; }
  bool textWhite(int x, int y) const { return brightness(x, y) > 0.85f; }
};

class GameScreens : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1280, kHeight = 720;

  void SetUp() override {
    std::string why;
    if (!testing_support::ensureDisplay(&why)) SNIPER_SKIP_GROUP("window", why);
    dir_ = fs::temp_directory_path() / ("sniper-screens-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Campaign level 1 for `frames` frames of 1/60 s with the script's lines.
  Shot play(const std::string& script, int frames) {
    Shot shot;
    const fs::path scriptFile = dir_ / "script.txt", png = dir_ / "shot.png", report = dir_ / "report.json";
    std::ofstream(scriptFile) << script;
    // The software GL driver keeps allocations past exit that the leak check cannot attribute.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(SNIPER_APP_PATH) +
                      " --mode campaign --level 1 --data-dir " + (dir_ / "data").string() + " --width " +
                      std::to_string(kWidth) + " --height " + std::to_string(kHeight) + " --frames " +
                      std::to_string(frames) + " --screenshot " + png.string() + " --report " + report.string() +
                      (script.empty() ? "" : " --script " + scriptFile.string()) + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0) << cmd;
    int channels = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &shot.width, &shot.height, &channels, 4);
    if (!data) {
      ADD_FAILURE() << "no picture at " << png;
      return shot;
    }
    shot.rgba.assign(data, data + static_cast<std::size_t>(shot.width) * shot.height * 4);
    stbi_image_free(data);
    std::ifstream in(report);
    shot.report = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(shot.report.is_discarded()) << "no report at " << report;
    return shot;
  }

  static bool visible(const Shot& s, const std::string& name) {
    for (const auto& v : s.report["state"]["hud"]["visible"])
      if (v == name) return true;
    return false;
  }

  fs::path dir_;
};

constexpr const char* kStart = "at 0.1 tap ok\n";
constexpr const char* kScope = "at 0.1 tap ok\nat 0.6 slider ZoomSlider 2\n";

TEST_F(GameScreens, BriefingPanelShowsItsTextOverTheScene) {
  Shot s = play("", 20);
  ASSERT_EQ(s.width, kWidth);
  ASSERT_TRUE(visible(s, "MissionTextTyping"));
  EXPECT_EQ(s.report["state"]["timeScale"], 0.0) << "the game holds still under the briefing";
  // The panel (240..1040 x 140..580) is darker than the scene around it, and its story text is
  // drawn in light pixels; outside the panel there is sky above.
  int darkInside = 0, samples = 0;
  for (int x = 260; x < 1020; x += 20)
    for (int y = 250; y < 470; y += 20, ++samples) darkInside += s.brightness(x, y) < 0.35f ? 1 : 0;
  EXPECT_GT(darkInside, samples * 8 / 10);
  int text = 0;
  for (int y = 170; y < 240; ++y)
    for (int x = 270; x < 1010; ++x) text += s.textWhite(x, y) ? 1 : 0;
  EXPECT_GT(text, 500) << "story text";
  EXPECT_TRUE(s.sky(640, 100));
}

TEST_F(GameScreens, PlayShowsTheCrosshairWithSkyAboveAndGroundBelow) {
  Shot s = play(kStart, 60);
  ASSERT_EQ(s.width, kWidth);
  EXPECT_FALSE(visible(s, "MissionTextTyping"));
  EXPECT_EQ(s.report["state"]["timeScale"], 1.0);
  EXPECT_EQ(s.report["state"]["gamePlay"]["showCrosshair"], true);
  // The crosshair's arms cross at the centre of the view.
  int ink = 0;
  for (int d = 6; d < 30; ++d)
    for (auto [x, y] : {std::pair{640 + d, 360}, {640 - d, 360}, {640, 360 + d}, {640, 360 - d}}) ink += s.inked(x, y);
  EXPECT_GT(ink, 60);
  EXPECT_FALSE(s.inked(640 + 60, 360 - 60)) << "the view beside the crosshair is clear";
  // Sky across the top between the HUD buttons, the landscape below the horizon.
  for (int x = 400; x <= 1000; x += 100) EXPECT_TRUE(s.sky(x, 8)) << "top row, x " << x;
  int ground = 0;
  for (int x = 300; x <= 860; x += 40) ground += s.ground(x, 430);
  EXPECT_GE(ground, 12) << "ground below the horizon";
  EXPECT_FALSE(s.dark(4, 4)) << "no scope vignette without the scope";
}

TEST_F(GameScreens, ScopeDarkensTheCornersAndNarrowsTheView) {
  Shot plain = play(kStart, 60);
  Shot scoped = play(kScope, 60);
  ASSERT_EQ(scoped.width, kWidth);
  EXPECT_EQ(scoped.report["state"]["rifle"]["Zooming"], true);
  const double wide = plain.report["state"]["rifle"]["fieldOfView"];
  const double narrow = scoped.report["state"]["rifle"]["fieldOfView"];
  EXPECT_LT(narrow, wide / 2) << "the second zoom step magnifies more than twice";
  for (auto [x, y] : {std::pair{3, 3}, {kWidth - 4, 3}, {3, kHeight - 4}, {kWidth - 4, kHeight - 4}})
    EXPECT_TRUE(scoped.dark(x, y)) << "corner " << x << ", " << y;
  // Inside the ring the world stays sharp and bright.
  EXPECT_TRUE(scoped.sky(640, 120) || scoped.ground(640, 120));
  EXPECT_FALSE(scoped.dark(760, 250));
}

}  // namespace

namespace {

// A window run without a screenshot ends by --seconds (real time) or --frames, as a headless one
// does, and a scripted Escape pauses the mission there too.
TEST(WindowRun, SecondsAndFramesEndItAndAScriptedEscapePauses) {
  std::string why;
  if (!testing_support::ensureDisplay(&why)) SNIPER_SKIP_GROUP("window", why);
  const fs::path dir = fs::temp_directory_path() / ("sniper-window-run-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Early in game time: a window frame's time step is the real time it took, at least nine
  // tenths of a refresh of the display (60 Hz on a virtual one): 120 frames give the script 1.8 s.
  std::ofstream(dir / "s.txt") << "at 0.05 tap ok\nat 0.15 press Escape\n";
  const std::string base = "ASAN_OPTIONS=detect_leaks=0 " + std::string(SNIPER_APP_PATH) +
                           " --mode campaign --level 1 --width 320 --height 180 --data-dir " + (dir / "data").string() +
                           " --script " + (dir / "s.txt").string() + " --report " + (dir / "r.json").string();
  for (const char* limit : {"--seconds 1.5", "--frames 120"}) {
    SCOPED_TRACE(limit);
    fs::remove(dir / "r.json");
    const auto t0 = std::chrono::steady_clock::now();
    const int status = std::system((base + " " + limit + " >/dev/null 2>&1").c_str());
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LT(took, 60.0) << "the run did not end";
    std::ifstream in(dir / "r.json");
    auto report = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["state"]["gamePlay"]["IsPause"], true) << "the scripted Escape paused the mission";
    EXPECT_EQ(report["state"]["timeScale"], 0.0);
  }
  fs::remove_all(dir);
}

}  // namespace
