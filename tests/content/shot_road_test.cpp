// The road of one shot on Campaign level 1, run headless: confirm the briefing, aim, fire, and
// read the report and the save file. One lethal head shot from the vantage point (kill camera),
// one after walking close (no kill camera), one body shot that does not kill.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/services.h"
#include "game/progression/game_data.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The rifle refuses to fire without a network connection (as the game sees it); a machine without
// one cannot run this.
bool hasNetwork() { return engine::SystemDevice().networkReachable(); }

class ShotRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hasNetwork()) GTEST_SKIP() << "no network interface: the rifle would refuse to fire";
    dir = testing_support::makeTempDir("sniper-shot-road");
  }

  // Runs level 1 with `actions` (script lines after the briefing's confirmation) and a fresh save
  // folder; returns the report's state.
  json run(const std::string& name, const std::string& actions, const std::string& extra = "") {
    const fs::path script = dir / (name + ".script");
    std::ofstream(script) << "at 0.5 tap ok\n" << actions;
    const fs::path report = dir / (name + ".json");
    data = dir / (name + "-data");
    fs::remove_all(data);
    const std::string cmd = std::string("'") + SNIPER_APP_PATH + "' --headless --mode campaign --level 1 --seconds 60" + extra +
                            " --data-dir '" + data.string() + "' --script '" + script.string() + "' --report '" +
                            report.string() + "' > '" + (dir / (name + ".out")).string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / (name + ".out"));
    std::ifstream in(report);
    json r = json::parse(in, nullptr, false);
    EXPECT_FALSE(r.is_discarded()) << name;
    scene = r.is_discarded() ? "" : r.value("scene", "");
    return r.is_discarded() ? json::object() : r["state"];
  }

  // The save file as the save tool reads it.
  json saveFile() {
    const fs::path out = dir / "save.json";
    const std::string cmd = std::string("'") + SNIPER_BUILD_DIR + "/tools/save-tool' dump '" +
                            (data / "Saved GameData").string() + "' > '" + out.string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out);
    return json::parse(in, nullptr, false);
  }

  // A kill's points by the scorer's formula for distance value d.
  static int killPoints(int score, double d) {
    const int factor = d > 150 ? 10 : d > 100 ? 5 : d > 50 ? 2 : 1;
    return score * (static_cast<int>(d * 0.1) + 1) * factor;
  }

  static int hpOf(const json& state, const std::string& body) {
    for (const auto& b : state["characters"]["bodies"])
      if (b["name"] == body) return b["hp"];
    return -1000;  // not in play: dead and gone
  }

  fs::path dir;
  fs::path data;
  std::string scene;
};

// The smuggler stands about 46 units from the vantage point: a head shot kills through the kill
// camera, which freezes the characters until the bullet lands.
TEST_F(ShotRoad, FarHeadShotRunsTheKillCameraAndPaysIntoTheSaveFile) {
  const std::string shot = "at 1 aim Smuggler/Head\nat 1 hold Fire1\nat 1.2 release Fire1\n";

  json during = run("flight", shot + "at 2 quit\n");
  EXPECT_EQ(scene, "GameplayScene");
  EXPECT_TRUE(during["killCamera"]["running"]) << during["killCamera"].dump();
  EXPECT_TRUE(during["characters"]["frozen"]);
  EXPECT_EQ(hpOf(during, "Smuggler"), 100) << "the damage waits for the arrival";

  json after = run("landed", shot + "at 12 quit\n");
  EXPECT_EQ(scene, "GameOver");
  EXPECT_FALSE(after["killCamera"]["running"]);
  EXPECT_EQ(after["killCamera"]["started"], 1);
  EXPECT_FALSE(after["characters"]["frozen"]);
  // Arrival: the pop-up pays GiveScore 10 plus the head's bonus 5, then the kill pays the raised
  // GiveScore 15 at the measured shot distance.
  const double d = after["score"]["BestDistance"].get<double>();
  EXPECT_NEAR(d, 46.0, 3.0) << "the shot distance from the muzzle to the head";
  const int score = 15 + killPoints(15, d);
  EXPECT_EQ(after["score"]["Score"], score);
  const double wait = after["gameOver"]["openedAt"].get<double>() - after["score"]["lastKillTime"].get<double>();
  EXPECT_GE(wait, 3.0);
  EXPECT_LT(wait, 3.2) << "the results screen opens 3 seconds after the last target";

  const GameData fresh;
  const json file = saveFile();
  ASSERT_FALSE(file.is_discarded());
  EXPECT_EQ(file["balance"], fresh.balance + 65280 + score);
  EXPECT_EQ(file["levelsUnlocked"], 2);
  EXPECT_GT(file["Diamonds"].get<int>(), fresh.Diamonds);
  EXPECT_EQ(file["Diamonds"], after["save"]["Diamonds"]);
  EXPECT_EQ(file["balance"], after["save"]["balance"]);
  EXPECT_EQ(file["TotalScore"], score);
  EXPECT_EQ(after["gameOver"]["saveError"], "");
}

// Walked to about 26 units the head shot is applied at once: no kill camera, no pop-up.
TEST_F(ShotRoad, NearHeadShotKillsAtOnce) {
  json s = run("near",
               "at 1 aim Smuggler/Head\nat 1 axis Vertical 1\nat 5 axis Vertical 0\n"
               "at 5.5 aim Smuggler/Head\nat 5.5 hold Fire1\nat 5.7 release Fire1\nat 6 quit\n");
  EXPECT_EQ(s["killCamera"]["started"], 0);
  EXPECT_FALSE(s["characters"]["frozen"]);
  EXPECT_EQ(hpOf(s, "Smuggler"), -1000) << "dead";
  const double d = s["score"]["BestDistance"].get<double>();
  EXPECT_GT(d, 15.0);
  EXPECT_LE(d, 30.0);
  EXPECT_EQ(s["score"]["Score"], killPoints(10, d));
}

struct LateHeadShot {
  const char* name;
  double secondsIn;  // after the briefing is confirmed
  const char* frameLength;
};

class ShotRoadLate : public ShotRoad, public ::testing::WithParamInterface<LateHeadShot> {};

// However long the level has run, and at high frame rates, the head shot through the kill camera
// lands on the head: head-shot points and the shot kind, and the level is won.
TEST_P(ShotRoadLate, HeadShotLandsOnTheHeadAndWinsTheLevel) {
  const LateHeadShot& c = GetParam();
  const double t = 0.5 + c.secondsIn;
  std::ostringstream shot;
  shot << "at " << t << " aim Smuggler/Head\nat " << t << " hold Fire1\nat " << t + 0.2 << " release Fire1\nat "
       << t + 16 << " quit\n";
  json s = run(c.name, shot.str(), std::string(" --frame-length ") + c.frameLength);
  EXPECT_EQ(scene, "GameOver");
  EXPECT_EQ(s["killCamera"]["started"], 1);
  EXPECT_EQ(s["score"]["hitType"], "Head shot");
  const double d = s["score"]["BestDistance"].get<double>();
  EXPECT_NEAR(d, 46.0, 3.0);
  EXPECT_EQ(s["score"]["Score"], 15 + killPoints(15, d)) << "the head's pop-up and a kill paid with the head's bonus";
  EXPECT_GE(s["score"]["lastKillTime"].get<double>(), c.secondsIn);
}

INSTANTIATE_TEST_SUITE_P(Level1, ShotRoadLate,
                         ::testing::Values(LateHeadShot{"At3sAt60fps", 3, "0.0166667"},
                                           LateHeadShot{"At10sAt120fps", 10, "0.0083333"},
                                           LateHeadShot{"At30sAt144fps", 30, "0.0069444"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ShotRoad, BodyShotShowsThePopUpAndDoesNotKill) {
  json s = run("body", "at 1 aim Smuggler/Torso\nat 1 hold Fire1\nat 1.2 release Fire1\nat 1.5 quit\n");
  EXPECT_EQ(hpOf(s, "Smuggler"), 90);
  EXPECT_EQ(s["killCamera"]["started"], 0);
  EXPECT_EQ(s["hud"]["texts"]["gotScorePopUp"], "Body Shot  +11");
  EXPECT_EQ(s["score"]["Score"], 11);
}

}  // namespace
