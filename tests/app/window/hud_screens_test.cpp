// The screens a player sees on the road of one shot, drawn by the game itself at 1280x720 and
// 2400x1080 and kept under build/test-output/screens: the help panel, the scope at each zoom step,
// a hit with its pop-up, the kill camera and the results. Also the crosshair on every landscape:
// it must stand out from the view around it, day or night.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  float lum(int x, int y) const {
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
  }
};

Picture load(const fs::path& file) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
  if (!data) return p;
  p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
  stbi_image_free(data);
  return p;
}

fs::path outputDir() {
  fs::path d = fs::path(SNIPER_BUILD_DIR) / "test-output" / "screens";
  fs::create_directories(d);
  return d;
}

// Runs the game in the window on Campaign `level` with `script`, at `w` x `h`.
void run(int level, const std::string& script, int w, int h, int frames, const fs::path& last, const std::string& tag) {
  const fs::path scriptFile = outputDir() / (tag + ".script");
  std::ofstream(scriptFile) << script;
  fs::remove_all(outputDir() / (tag + "-data"));  // a fresh save each run
  // The software GL driver keeps allocations past exit that the leak check cannot attribute.
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(SNIPER_APP_PATH) + "' --mode campaign --level " +
                          std::to_string(level) + " --data-dir '" + (outputDir() / (tag + "-data")).string() +
                          "' --width " + std::to_string(w) + " --height " + std::to_string(h) + " --frames " +
                          std::to_string(frames) + " --screenshot '" + last.string() + "' --script '" +
                          scriptFile.string() + "' > '" + (outputDir() / (tag + ".log")).string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0) << cmd;
}

struct Size {
  int w, h;
};

class RoadScreens : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing_support::ensureDisplay(&why)) GTEST_SKIP() << why;
  }
  fs::path file(const std::string& what) const {
    return outputDir() / (what + "-" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + ".png");
  }
};

// Level 1 from the briefing to the results screen, a picture at each stop.
TEST_P(RoadScreens, HelpScopeStepsHitKillCameraAndResults) {
  const auto [w, h] = GetParam();
  std::string s = "at 0.2 tap ok\nat 0.5 tap helpshow\nat 0.9 screenshot " + file("help").string() +
                  "\nat 1.0 tap helpOff\n";
  double t = 1.2;
  for (int step = 1; step <= 4; ++step, t += 0.8)
    s += "at " + std::to_string(t) + " slider ZoomSlider " + std::to_string(step) + "\nat " + std::to_string(t + 0.7) +
         " screenshot " + file("scope" + std::to_string(step)).string() + "\n";
  s += "at 4.6 slider ZoomSlider 0\nat 5.0 aim Smuggler/Torso\nat 5.0 hold Fire1\nat 5.1 release Fire1\n"
       "at 5.4 screenshot " + file("hit").string() + "\n"
       "at 6.2 aim Smuggler/Head\nat 6.2 hold Fire1\nat 6.3 release Fire1\n"
       "at 8.0 screenshot " + file("killcamera").string() + "\n";
  run(1, s, w, h, 60 * 15, file("results"), "road-" + std::to_string(w));

  for (const char* what : {"help", "scope1", "scope2", "scope3", "scope4", "hit", "killcamera", "results"}) {
    const Picture p = load(file(what));
    EXPECT_EQ(p.width, w) << what;
    EXPECT_EQ(p.height, h) << what;
  }
  // The scope ring is round on any screen: black just outside a circle as tall as the screen,
  // the view just inside it, left and right of the centre.
  const Picture scope = load(file("scope1"));
  ASSERT_EQ(scope.width, w);
  // Sampled a quarter of the height above the centre, clear of the on-screen buttons.
  const int r = h / 2, y = h / 4;
  const int half = static_cast<int>(r * 0.866f);  // the circle's half-width there
  for (int side : {-1, 1}) {
    EXPECT_LT(scope.lum(w / 2 + side * (half + r / 10), y), 0.05f) << "outside the ring, side " << side;
    EXPECT_GT(scope.lum(w / 2 + side * (half - r / 5), y), 0.2f) << "inside the ring, side " << side;
  }
  // The pop-up under the crosshair: light yellow text on the view.
  const Picture hit = load(file("hit"));
  ASSERT_EQ(hit.width, w);
  int bright = 0;
  for (int row = h * 56 / 100; row < h * 64 / 100; ++row)
    for (int x = w * 40 / 100; x < w * 60 / 100; ++x) {
      const unsigned char* px = &hit.rgba[(static_cast<std::size_t>(row) * w + x) * 4];
      bright += px[0] > 230 && px[1] > 200 && px[2] < 190 ? 1 : 0;
    }
  EXPECT_GT(bright, 50) << "the score pop-up";
}

INSTANTIATE_TEST_SUITE_P(Phones, RoadScreens, ::testing::Values(Size{1280, 720}, Size{2400, 1080}),
                         [](const auto& p) { return std::to_string(p.param.w) + "x" + std::to_string(p.param.h); });

struct Landscape {
  const char* name;
  int level;  // a Campaign level played there
};

class CrosshairOnLandscapes : public ::testing::TestWithParam<Landscape> {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing_support::ensureDisplay(&why)) GTEST_SKIP() << why;
  }
};

// Some pixel of the crosshair differs clearly from the view just around it.
TEST_P(CrosshairOnLandscapes, StandsOutFromTheViewAroundIt) {
  const Landscape& l = GetParam();
  const fs::path png = outputDir() / (std::string("crosshair-") + l.name + ".png");
  run(l.level, "at 0.1 tap ok\n", 640, 360, 30, png, std::string("crosshair-") + l.name);
  const Picture p = load(png);
  ASSERT_EQ(p.width, 640);
  const int cx = 320, cy = 180;
  // The view around it: a ring of pixels just outside the 64-pixel picture.
  std::vector<float> around;
  for (int i = 0; i < 64; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 64.0f;
    around.push_back(p.lum(cx + static_cast<int>(40 * std::cos(a)), cy + static_cast<int>(40 * std::sin(a))));
  }
  std::sort(around.begin(), around.end());
  const float background = around[around.size() / 2];
  float most = 0;
  for (int d = 4; d < 30; ++d)
    for (auto [x, y] : {std::pair{cx + d, cy}, {cx - d, cy}, {cx, cy + d}, {cx, cy - d}})
      most = std::max(most, std::abs(p.lum(x, y) - background));
  EXPECT_GT(most, 0.4f) << l.name << ": the view around the crosshair has brightness " << background;
}

INSTANTIATE_TEST_SUITE_P(Campaign, CrosshairOnLandscapes,
                         ::testing::Values(Landscape{"Desert", 1}, Landscape{"Tropical", 2}, Landscape{"African", 6},
                                           Landscape{"Volcanic", 10}, Landscape{"DesertNight", 11}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
