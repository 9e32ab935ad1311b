// `sniper --headless` in Survival and Hunter as a player meets them: an idle player is found and
// killed, the end panel shows and the save file (read with the save tool) keeps the best time;
// a mode chosen for the first time plays its cutscene, which gives the game back by itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Starts the game executable as a separate process and judges it only by what it leaves behind:
// its report, its preferences and its save file. Each test has its own temporary folder, removed
// afterwards, and a run's name keeps its script, report and output apart from those of other runs.
// The data folder inside is shared by all runs of one test, so a later run starts from what an
// earlier one stored. Whatever a test wants in the save or preferences must be written there
// before the first run.
class PredatorRuns : public ::testing::Test {
 protected:
  void SetUp() override { dir = testing_support::makeTempDir("sniper-predators"); }
  void TearDown() override { fs::remove_all(dir); }

  // Waits for the game to exit before reading the report. A failed exit, or a report that does not
  // parse, is recorded as a test failure, and an unreadable report comes back as an empty object
  // instead of an exception.
  json run(const std::string& name, const std::string& args, const std::string& script) {
    const fs::path scriptFile = dir / (name + ".script");
    std::ofstream(scriptFile) << script;
    const fs::path report = dir / (name + ".json");
    const std::string cmd = std::string("'") + SNIPER_APP_PATH + "' --headless " + args + " --data-dir '" +
                            (dir / "data").string() + "' --script '" + scriptFile.string() + "' --report '" +
                            report.string() + "' > '" + (dir / (name + ".out")).string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / (name + ".out"));
    std::ifstream in(report);
    json r = json::parse(in, nullptr, false);
    EXPECT_FALSE(r.is_discarded()) << name;
    return r.is_discarded() ? json::object() : r;
  }

  // Callers quote the paths inside args themselves, because the save file's name contains a space.
  // The result is the command's exit status, 0 for success.
  int tool(const std::string& args, const fs::path& out) {
    const std::string cmd = std::string("'") + SNIPER_BUILD_DIR + "/tools/save-tool' " + args + " > '" + out.string() +
                            "' 2>&1";
    return std::system(cmd.c_str());
  }
  fs::path saveFile() const { return dir / "data" / "Saved GameData"; }
  // Returns -1 when the dump is unreadable or holds no record, which cannot be confused with a
  // real time, not even 0.
  double storedBest() {
    const fs::path out = dir / "dump.json";
    EXPECT_EQ(tool("dump '" + saveFile().string() + "'", out), 0);
    std::ifstream in(out);
    json j = json::parse(in, nullptr, false);
    return j.is_discarded() ? -1.0 : j.value("survivalRecord", -1.0);
  }
  static bool visible(const json& state, const std::string& name) {
    for (const auto& v : state["hud"]["visible"])
      if (v == name) return true;
    return false;
  }

  fs::path dir;
};

TEST_F(PredatorRuns, IdlePlayerInSurvivalDiesAndHisTimeBecomesTheBest) {
  fs::create_directories(dir / "data");
  // The tool's new file gives the run a known save to begin from; its folder has to exist first.
  ASSERT_EQ(tool("new '" + saveFile().string() + "'", dir / "new.txt"), 0);
  auto r = run("idle", "--mode survival --seconds 45 --frame-length 0.05", "at 0.2 tap ok\n");
  const auto& s = r["state"];
  EXPECT_GT(s["spawner"]["spawned"].get<int>(), 0);
  int predators = 0;
  for (const auto& c : s["characters"]["list"])
    if (c["kind"] == "SharkAI" && c["tag"] == "Enemy") ++predators;
  EXPECT_GT(predators, 0) << "the predators came";
  EXPECT_EQ(s["gamePlay"]["failMessage"], "You are dead ! Try again ?");
  EXPECT_TRUE(visible(s, "survivalRecordPanel")) << "the Survival end panel";
  EXPECT_FALSE(visible(s, "timerPanel"));
  EXPECT_EQ(s["spawner"]["active"], false);
  const double time = s["gamePlay"]["survivalRecord"];
  EXPECT_GT(time, 5.0);
  // The timer reports whole seconds, so the record is cut down before comparing: 12.85 has to
  // match 12.
  EXPECT_EQ(s["timer"]["seconds"].get<int>(), static_cast<int>(time));
  EXPECT_DOUBLE_EQ(storedBest(), time) << "a new best time";
  EXPECT_EQ(s["hud"]["texts"]["survivalRecordText"], "00:00:00") << "the panel shows the best before this run";
}

TEST_F(PredatorRuns, ARunShorterThanTheBestLeavesIt) {
  fs::create_directories(dir / "data");
  ASSERT_EQ(tool("new '" + saveFile().string() + "'", dir / "new.txt"), 0);
  // The run lasts at most 45 game seconds, so it cannot reach 600. The same 600 seconds must later
  // read 00:10:00 on the panel.
  ASSERT_EQ(tool("set '" + saveFile().string() + "' survivalRecord=600", dir / "set.txt"), 0);
  auto r = run("short", "--mode survival --seconds 45 --frame-length 0.05", "at 0.2 tap ok\n");
  const double time = r["state"]["gamePlay"]["survivalRecord"];
  ASSERT_GT(time, 0.0) << "the player died";
  ASSERT_LT(time, 600.0);
  EXPECT_DOUBLE_EQ(storedBest(), 600.0);
  EXPECT_EQ(r["state"]["hud"]["texts"]["survivalRecordText"], "00:10:00");
}

TEST_F(PredatorRuns, FirstHunterEntryPlaysItsCutsceneWhichGivesTheGameBack) {
  fs::create_directories(dir / "data");
  // Sets the preference that asks for the cutscene, in place of choosing the mode in the menu.
  std::ofstream(dir / "data" / "prefs.json") << "{\"Cutscene\": 1}\n";
  // Two seconds end the run while the cutscene is still playing, so the report catches it midway.
  auto during = run("during", "--mode hunter --seconds 2", "");
  const auto& d = during["state"];
  EXPECT_EQ(d["cutscene"]["playing"], true);
  EXPECT_EQ(d["cutscene"]["name"], "HunterCutscene");
  EXPECT_EQ(during["timeScale"], 1.0);
  EXPECT_EQ(d["gamePlay"]["showCrosshair"], false);
  EXPECT_TRUE(visible(d, "SkipCutscene"));

  auto after = run("after", "--mode hunter --seconds 16", "");
  const auto& a = after["state"];
  EXPECT_EQ(a["cutscene"]["playing"], false);
  EXPECT_EQ(a["gamePlay"]["showCrosshair"], true) << "the crosshair is back";
  EXPECT_FALSE(visible(a, "SkipCutscene"));
  EXPECT_TRUE(visible(a, "ok")) << "the briefing waits";
  // The game has exited by now, so this is the file as it was finally stored.
  std::ifstream prefs(dir / "data" / "prefs.json");
  EXPECT_FALSE(json::parse(prefs, nullptr, false).contains("Cutscene")) << "plays once per choice of mode";

  // Uses the same data folder, now without the preference. One second is enough: no cutscene
  // plays, and time already stands still for the briefing.
  auto again = run("again", "--mode hunter --seconds 1", "");
  EXPECT_EQ(again["state"]["cutscene"]["playing"], false);
  EXPECT_EQ(again["timeScale"], 0.0) << "straight to the briefing";
}

}  // namespace
