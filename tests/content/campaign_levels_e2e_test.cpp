// Every Campaign level played headless by a bot that aims at each target's head and fires, the
// runners before they flee: the level ends on the results screen with every target down and the
// save file unlocks the next one.
// One CTest entry per level, so that they run side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>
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

// The bot's plan for a level: runners first, before they flee; shooters next; then the rest,
// nearest first. Where the level has no other soldiers it aims at the nearest enemy (shooters close
// in), otherwise at the target by name. After each shot it waits for the kill camera's slow flight
// to the target's distance and its two seconds of afterglow.
std::string botScript(int levelNumber, double& endsAt) {
  std::ifstream in(SNIPER_SOURCE_DIR "/assets/data/levels.json");
  const json all = json::parse(in, nullptr, false);
  const json& level = all["levels"][static_cast<std::size_t>(levelNumber - 1)];
  struct Shot {
    int rank;
    double distance;
    std::string name;
  };
  std::vector<Shot> shots;
  for (const auto& t : level["targets"]) {
    const json roles = t.value("roles", json::array());
    for (int k = 0; k < t["targetCount"].get<int>(); ++k) {
      const std::string role = k < static_cast<int>(roles.size()) ? roles[static_cast<std::size_t>(k)].value("role", "") : "";
      const json& p = t["positions"][std::min<std::size_t>(static_cast<std::size_t>(k), t["positions"].size() - 1)];
      const double d = std::hypot(p[0].get<double>(), p[2].get<double>());
      shots.push_back({role == "runner" ? 0 : role == "shooter" ? 1 : 2, d, t["targetName"].get<std::string>()});
    }
  }
  std::sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) {
    return a.rank != b.rank ? a.rank < b.rank : a.distance < b.distance;
  });
  const bool anyEnemy = level.value("others", json::array()).empty();
  std::ostringstream s;
  s << "at 0.5 tap ok\n";
  double t = 1.0;
  for (const auto& shot : shots) {
    s << "at " << t << " aim " << (anyEnemy && shot.rank > 0 ? std::string("@Enemy") : shot.name) << "/Head\n";
    s << "at " << t << " hold Fire1\nat " << t + 0.2 << " release Fire1\n";
    const double d = shot.distance;
    t += d / (790.0 / 60.0 * 62.0 * ((d / 30.0) / 200.0 + 0.022)) + 2.3;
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
  ASSERT_LE(static_cast<std::size_t>(n), levels().levels.size());
  const fs::path dir = testing_support::makeTempDir("sniper-level-" + std::to_string(n));
  const fs::path data = dir / "data";
  fs::create_directories(data);
  const fs::path save = data / "Saved GameData";
  const std::string tool = std::string("'") + SNIPER_BUILD_DIR + "/tools/save-tool'";
  // A player who has reached this level.
  ASSERT_EQ(run(tool + " new '" + save.string() + "' > /dev/null"), 0);
  ASSERT_EQ(run(tool + " set '" + save.string() + "' levelsUnlocked=" + std::to_string(n) + " > /dev/null"), 0);

  double endsAt = 0;
  std::ofstream(dir / "bot.script") << botScript(n, endsAt);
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

// Level 8's driver runs for the road once the first shot is fired; left alone he reaches his
// escape zone and the level fails.
TEST(CampaignEscape, ARunnerWhoReachesHisEscapeZoneFailsTheLevel) {
  if (!hasNetwork()) GTEST_SKIP() << "no network interface: the rifle would refuse to fire";
  const fs::path dir = testing_support::makeTempDir("sniper-escape");
  std::ofstream(dir / "bot.script") << "at 0.5 tap ok\nat 1 aim Poacher/Head\nat 1 hold Fire1\nat 1.2 release Fire1\n"
                                       "at 40 quit\n";
  const fs::path report = dir / "report.json";
  ASSERT_EQ(run(std::string("'") + SNIPER_APP_PATH + "' --headless --mode campaign --level 8 --seconds 42 --data-dir '" +
                (dir / "data").string() + "' --script '" + (dir / "bot.script").string() + "' --report '" +
                report.string() + "' > '" + (dir / "out.txt").string() + "' 2>&1"),
            0);
  std::ifstream in(report);
  const json r = json::parse(in, nullptr, false);
  ASSERT_FALSE(r.is_discarded());
  EXPECT_EQ(r["scene"], "GameOver");
  EXPECT_EQ(r["state"]["gamePlay"]["failMessage"], "Target Escaped");
  EXPECT_EQ(r["state"]["save"]["levelsUnlocked"], 1) << "a failed level unlocks nothing";
  fs::remove_all(dir);
}
