// Every Campaign level played headless by a bot that aims at each target's head and fires: the
// level ends on the results screen with every target down and the save file unlocks the next one.
// One CTest entry per level, so that they run side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/level_table.h"
#include "engine/services.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool hasNetwork() { return engine::SystemDevice().networkReachable(); }

const content::GameplayData& levels() {
  static const content::GameplayData data = [] {
    std::string error;
    auto d = content::loadGameplayData(SNIPER_SOURCE_DIR "/assets/data", error);
    EXPECT_EQ(error, "");
    return d;
  }();
  return data;
}

// Seconds a shot needs from the trigger to the next one: the kill camera's slow flight to the
// farthest targets, its two seconds of afterglow and the bolt.
constexpr double kPerTarget = 8.0;

std::string botScript(const content::LevelSpec& level, double& endsAt) {
  std::ostringstream s;
  s << "at 0.5 tap ok\n";
  double t = 1.0;
  for (const auto& target : level.targets)
    for (int k = 0; k < target.targetCount; ++k) {
      s << "at " << t << " aim " << target.targetName << "/Head\n";
      s << "at " << t + 0.3 << " press Fire1\n";
      t += kPerTarget;
    }
  endsAt = t + 5.0;  // the results screen opens 3 seconds after the last target
  s << "at " << endsAt << " quit\n";
  return s.str();
}

int run(const std::string& cmd) { return std::system(cmd.c_str()); }

class CampaignLevel : public ::testing::TestWithParam<int> {};

TEST_P(CampaignLevel, BotTakesEveryTargetAndTheNextLevelUnlocks) {
  if (!hasNetwork()) GTEST_SKIP() << "no network interface: the rifle would refuse to fire";
  const int n = GetParam();
  const content::LevelSpec& level = levels().levels.at(static_cast<std::size_t>(n - 1));
  const fs::path dir = testing_support::makeTempDir("sniper-level-" + std::to_string(n));
  const fs::path data = dir / "data";
  fs::create_directories(data);
  const fs::path save = data / "Saved GameData";
  const std::string tool = std::string("'") + SNIPER_BUILD_DIR + "/tools/save-tool'";
  // A player who has reached this level.
  ASSERT_EQ(run(tool + " new '" + save.string() + "' > /dev/null"), 0);
  ASSERT_EQ(run(tool + " set '" + save.string() + "' levelsUnlocked=" + std::to_string(n) + " > /dev/null"), 0);

  double endsAt = 0;
  std::ofstream(dir / "bot.script") << botScript(level, endsAt);
  const fs::path report = dir / "report.json";
  ASSERT_EQ(run(std::string("'") + SNIPER_APP_PATH + "' --headless --mode campaign --level " + std::to_string(n) +
                " --seconds " + std::to_string(endsAt + 2) + " --data-dir '" + data.string() + "' --script '" +
                (dir / "bot.script").string() + "' --report '" + report.string() + "' > '" + (dir / "out.txt").string() +
                "' 2>&1"),
            0)
      << "see " << dir / "out.txt";
  std::ifstream in(report);
  const json r = json::parse(in, nullptr, false);
  ASSERT_FALSE(r.is_discarded());
  const json& s = r["state"];
  EXPECT_EQ(r["scene"], "GameOver") << s["gamePlay"].dump();
  EXPECT_EQ(s["gamePlay"]["targetCount"], 0) << s["gamePlay"].dump();
  EXPECT_EQ(s["gamePlay"]["failMessage"], "");
  EXPECT_GT(s["gameOver"]["Levelscore"].get<int>(), 0);

  ASSERT_EQ(run(tool + " dump '" + save.string() + "' > '" + (dir / "save.json").string() + "'"), 0);
  std::ifstream saved(dir / "save.json");
  const json file = json::parse(saved, nullptr, false);
  ASSERT_FALSE(file.is_discarded());
  EXPECT_EQ(file["levelsUnlocked"], n + 1);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignLevel, ::testing::Range(1, 31));

}  // namespace
