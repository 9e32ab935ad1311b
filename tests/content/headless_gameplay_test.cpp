// `sniper --headless` entering a mission from the command line, as a player's front end would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/world_fixture.h"

namespace {

// Runs the program in a temporary folder of its own, so no save or preference carries over between
// runs, and returns its parsed report.
nlohmann::json runSniper(const std::string& args, const std::string& script = {}) {
  auto dir = testing_support::makeTempDir("headless-gameplay");
  auto report = dir / "r.json";
  std::string cmd = std::string(SNIPER_APP_PATH) + " --headless --data-dir " + dir.string() + " --report " +
                    report.string() + " " + args;
  if (!script.empty()) {
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // script before the program reads it.
    std::ofstream(dir / "s.txt") << script;
    cmd += " --script " + (dir / "s.txt").string();
  }
  // EXPECT rather than ASSERT: the function returns a value, and the folder must still be removed
  // after a failure.
  EXPECT_EQ(WEXITSTATUS(std::system((cmd + " 2>/dev/null").c_str())), 0) << cmd;
  std::ifstream in(report);
  // With exceptions off, a missing or broken report gives a discarded value, which callers check
  // before they index it.
  auto j = nlohmann::json::parse(in, nullptr, false);
  std::filesystem::remove_all(dir);
  return j;
}

std::string storyOf(int level) {
  // Levels count from 1 and the array from 0, so level 3 is read from index 2.
  std::ifstream in(SNIPER_SOURCE_DIR "/assets/data/levels.json");
  return nlohmann::json::parse(in)["levels"][level - 1]["story"];
}

TEST(HeadlessGameplay, CampaignLevelThreeIsHeldAtTheBriefing) {
  auto r = runSniper("--mode campaign --level 3 --frames 5");
  ASSERT_FALSE(r.is_discarded());
  EXPECT_EQ(r["scene"], "GameplayScene");
  EXPECT_EQ(r["timeScale"], 0.0);
  const auto& s = r["state"];
  EXPECT_EQ(s["gamePlay"]["IsPause"], true);
  EXPECT_EQ(s["hud"]["texts"]["txt"], storyOf(3));
  EXPECT_EQ(s["gamePlay"]["targets"][0]["targetName"], "Smuggler");
  EXPECT_EQ(s["gamePlay"]["targets"][0]["targetCount"], 2);
}

TEST(HeadlessGameplay, TappingTheBriefingsConfirmStartsTheLevel) {
  // The run must last beyond 0.2 seconds of game time for the tap to happen, hence more frames
  // than the tests that only look at the briefing.
  auto r = runSniper("--mode campaign --level 3 --frames 60", "at 0.2 tap ok\n");
  ASSERT_FALSE(r.is_discarded());
  EXPECT_EQ(r["timeScale"], 1.0);
  EXPECT_EQ(r["state"]["gamePlay"]["IsPause"], false);
  EXPECT_EQ(r["state"]["gamePlay"]["rounds"], 15);
  EXPECT_EQ(r["state"]["gamePlay"]["showCrosshair"], true);
}

TEST(HeadlessGameplay, HunterAndSurvivalStartAtTheBriefingWithoutTheCutscenePreference) {
  for (const char* mode : {"hunter", "survival"}) {
    SCOPED_TRACE(mode);
    auto r = runSniper(std::string("--mode ") + mode + " --frames 5");
    ASSERT_FALSE(r.is_discarded());
    EXPECT_EQ(r["scene"], "GameplayScene");
    EXPECT_EQ(r["timeScale"], 0.0);
    EXPECT_EQ(r["state"]["gamePlay"]["IsPause"], true);
    EXPECT_EQ(r["state"]["mode"], mode);
  }
}

}  // namespace
