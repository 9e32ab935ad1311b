// Runs the game headless on Campaign level 1 and holds the trigger through the level's round
// allowance.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/services.h"
#include "support/world_fixture.h"

namespace {

// The game refuses to fire without a network connection; a machine without one cannot run this.
bool hasNetwork() { return engine::SystemDevice().networkReachable(); }

nlohmann::json runCampaign(const std::filesystem::path& dir, double quitAt) {
  const auto script = dir / "fire.script";
  {
    std::ofstream out(script);
    out << "# confirm the briefing, then hold the trigger for ten seconds\n"
           "at 0.5 tap ok\n"
           "at 1 hold Fire1\n"
           "at 11 release Fire1\n"
        << "at " << quitAt << " quit\n";
  }
  const auto report = dir / "report.json";
  std::filesystem::remove(report);
  const std::string cmd = std::string("'") + SNIPER_APP_PATH + "' --headless --mode campaign --level 1 --seconds 20" +
                          " --data-dir '" + (dir / "data").string() + "' --script '" + script.string() +
                          "' --report '" + report.string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  EXPECT_EQ(rc, 0) << "see " << (dir / "out.txt");
  std::ifstream in(report);
  return nlohmann::json::parse(in, nullptr, false);
}

TEST(CampaignFire, FifteenRoundsThenTheBoltCycleAndTheOutOfAmmunitionNotice) {
  if (!hasNetwork()) GTEST_SKIP() << "no network interface: the rifle would refuse to fire";
  const auto dir = testing_support::makeTempDir("sniper-campaign-fire");

  // Just after the fifteenth shot: the allowance is spent and the bolt has not yet chambered.
  auto during = runCampaign(dir, 10.0);
  ASSERT_FALSE(during.is_discarded());
  ASSERT_TRUE(during["state"].contains("rifle")) << during.dump(2);
  const auto& r1 = during["state"]["rifle"];
  EXPECT_EQ(r1["bulletsFired"], 15) << r1.dump();
  EXPECT_EQ(r1["AmmoIn"], 0) << r1.dump();
  EXPECT_EQ(r1["ammoEndedShown"], true) << r1.dump();
  const int clipBefore = r1["Clip"];

  // After the trigger is let go the bolt has cycled once: one round from the magazine, no more shots.
  auto after = runCampaign(dir, 12.5);
  ASSERT_FALSE(after.is_discarded());
  const auto& r2 = after["state"]["rifle"];
  EXPECT_EQ(r2["bulletsFired"], 15) << r2.dump();
  EXPECT_EQ(r2["AmmoIn"], 1) << r2.dump();
  EXPECT_EQ(r2["Clip"], clipBefore - 1) << r2.dump();
  EXPECT_EQ(r2["gunState"], 0) << r2.dump();
  EXPECT_EQ(r2["ammoEndedShown"], true) << r2.dump();

  std::filesystem::remove_all(dir);
}

}  // namespace
