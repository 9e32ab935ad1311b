// A picture of every Campaign level through the scope at 1280x720, made by the game in a window
// and kept under the build folder (level-shots/levelNN.png) for the contact sheet in docs/. Each
// shows its own landscape, and the scope measures the range to the first target.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/level_table.h"
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;

class LevelShot : public ::testing::TestWithParam<int> {};

TEST_P(LevelShot, ShowsTheLevelsOwnPlaceThroughTheScope) {
  std::string why;
  if (!testing_support::ensureDisplay(&why)) GTEST_SKIP() << why;
  std::string error;
  const auto data = content::loadGameplayData(SNIPER_SOURCE_DIR "/assets/data", error);
  ASSERT_EQ(error, "");
  const int n = GetParam();
  const auto& level = data.levels.at(static_cast<std::size_t>(n - 1));
  const fs::path out = fs::path(SNIPER_BUILD_DIR) / "level-shots";
  fs::create_directories(out);
  char name[32];
  std::snprintf(name, sizeof name, "level%02d", n);
  const fs::path png = out / (std::string(name) + ".png"), report = out / (std::string(name) + ".json");
  const fs::path script = out / (std::string(name) + ".script"), dataDir = out / (std::string(name) + "-data");
  // Farther targets get a stronger zoom step, so that the place around them fills the lens.
  const auto& first = level.targets.front();
  const float range = first.positions.empty() ? 0.0f : engine::distance(first.positions.front(), level.start.position);
  // Each slider move raises the scope one step.
  const int steps = range < 100.0f ? 1 : range < 180.0f ? 2 : 3;
  std::ofstream s(script);
  s << "at 0.2 tap ok\nat 0.3 aim " << first.targetName << "\n";
  for (int i = 1; i <= steps; ++i) s << "at " << 0.3 + 0.1 * i << " slider ZoomSlider " << i + 0.2 << "\n";
  s.close();
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(SNIPER_APP_PATH) + "' --mode campaign --level " +
                          std::to_string(n) + " --data-dir '" + dataDir.string() +
                          "' --width 1280 --height 720 --frames 90 --screenshot '" + png.string() + "' --report '" +
                          report.string() + "' --script '" + script.string() + "' > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_EQ(WEXITSTATUS(status), 0) << cmd;
  fs::remove_all(dataDir);

  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
  ASSERT_TRUE(pixels) << png;
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // Inside the lens the place has detail: many different colours, not one flat fill.
  std::vector<bool> seen(4096, false);
  int distinct = 0;
  for (int y = 200; y < 520; y += 3)
    for (int x = 480; x < 800; x += 3) {
      const unsigned char* p = pixels + (static_cast<std::size_t>(y) * w + x) * 3;
      const int key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
      if (!seen[static_cast<std::size_t>(key)]) {
        seen[static_cast<std::size_t>(key)] = true;
        ++distinct;
      }
    }
  stbi_image_free(pixels);
  EXPECT_GT(distinct, 12) << png;

  std::ifstream in(report);
  const auto r = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(r.is_discarded());
  EXPECT_EQ(r["state"]["environment"]["landscape"], level.landscape);
  EXPECT_EQ(r["state"]["scope"]["shown"], true);
  EXPECT_GT(r["state"]["scope"]["range"].get<double>(), 20.0) << "the range finder reads the target's distance";
}

INSTANTIATE_TEST_SUITE_P(Campaign, LevelShot, ::testing::Range(1, 31));

}  // namespace
