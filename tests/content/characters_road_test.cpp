// The characters of real Campaign levels, run headless: a kill alerts the soldiers, civilians run
// after the first shot, the kill camera freezes everyone, shooters kill an idle player, a mine
// blows up the soldier who walks onto it, wanderers and scripted movers keep their ways, and nobody
// on any level falls through the ground.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/services.h"
#include "support/world_fixture.h"

namespace {

using nlohmann::json;

json runLevel(int level, const std::string& script, double seconds, const char* frameLength = "0.016666667") {
  auto dir = testing_support::makeTempDir("characters-road");
  std::ofstream(dir / "s.txt") << script;
  const std::string cmd = std::string("'") + SNIPER_APP_PATH + "' --headless --mode campaign --level " +
                          std::to_string(level) + " --seconds " + std::to_string(seconds) + " --frame-length " +
                          frameLength + " --data-dir '" + dir.string() + "' --script '" + (dir / "s.txt").string() +
                          "' --report '" + (dir / "r.json").string() + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dir / "r.json");
  json r = json::parse(in, nullptr, false);
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(r.is_discarded());
  return r.is_discarded() ? json::object() : r;
}

const json& list(const json& r) { return r["state"]["characters"]["list"]; }

// The rifle refuses to fire without a network connection (as the game sees it).
bool canFire() { return engine::SystemDevice().networkReachable(); }

const std::string kShootNearest =
    "at 0.5 tap ok\nat 1 aim @Enemy/Head\nat 1 hold Fire1\nat 1.2 release Fire1\n";

TEST(CharactersRoad, AKillFreezesEveryoneInFlightThenAlertsTheSoldiers) {
  if (!canFire()) GTEST_SKIP() << "no network interface: the rifle would refuse to fire";
  const json during = runLevel(4, kShootNearest, 1.6);
  ASSERT_TRUE(during["state"]["killCamera"]["running"]);
  ASSERT_EQ(list(during).size(), 3u);
  for (const auto& c : list(during)) EXPECT_TRUE(c["frozen"]) << c.dump();

  const json after = runLevel(4, kShootNearest, 6);
  int alive = 0;
  for (const auto& c : list(after)) {
    EXPECT_FALSE(c["frozen"]) << c.dump();
    if (c["state"] == "dead") continue;
    ++alive;
    EXPECT_EQ(c["state"], "chasing") << c.dump();
    EXPECT_EQ(c["movementX"], 2);
  }
  EXPECT_EQ(alive, 2);
  const auto& visible = after["state"]["hud"]["visible"];
  EXPECT_NE(std::find(visible.begin(), visible.end(), "alarmUI"), visible.end()) << visible.dump();
}

TEST(CharactersRoad, CiviliansWalkCalmlyUntilTheFirstShotThenFlee) {
  if (!canFire()) GTEST_SKIP() << "no network interface: the rifle would refuse to fire";
  auto civilians = [](const json& r) {
    std::vector<json> out;
    for (const auto& c : list(r))
      if (c["kind"] == "CivilianAI" && c["name"] == "Civilian") out.push_back(c);
    return out;
  };
  const json calm = runLevel(8, "at 0.5 tap ok\n", 6);
  ASSERT_EQ(civilians(calm).size(), 2u);
  for (const auto& c : civilians(calm)) EXPECT_NE(c["state"], "fleeing") << c.dump();

  // One shot into the sky is enough.
  const json shot = runLevel(8, "at 0.5 tap ok\nat 1 axis Mouse Y -3\nat 1.3 axis Mouse Y 0\nat 1.5 hold Fire1\nat 1.7 release Fire1\n", 6);
  EXPECT_TRUE(shot["state"]["gamePlay"]["FirstFire"]);
  for (const auto& c : civilians(shot)) {
    EXPECT_TRUE(c["state"] == "fleeing" || c["state"] == "fled") << c.dump();
    EXPECT_EQ(c["hp"], 100.0);
  }
}

TEST(CharactersRoad, ShootersKillAPlayerWhoFiresOnceAndWaits) {
  if (!canFire()) GTEST_SKIP() << "no network interface: the rifle would refuse to fire";
  const std::string fireOnce = "at 0.5 tap ok\nat 1.5 hold Fire1\nat 1.7 release Fire1\n";
  const json r = runLevel(10, fireOnce, 18);
  EXPECT_EQ(r["scene"], "GameOver") << "the mission ends 3 seconds after the death";
  EXPECT_EQ(r["state"]["gamePlay"]["failMessage"], "You are dead ! Try again ?");
  // Just before the results screen the player lies dead in the gameplay scene.
  const double opened = r["state"]["gameOver"]["openedAt"].get<double>();
  ASSERT_LT(opened, 17.0);
  const json dying = runLevel(10, fireOnce, opened - 1.5);
  ASSERT_TRUE(dying["state"].contains("player"));
  EXPECT_TRUE(dying["state"]["player"]["dead"]) << dying["state"]["player"].dump();
  EXPECT_EQ(dying["state"]["gamePlay"]["failMessage"], "You are dead ! Try again ?");
  // Without a shot the shooters never take him on.
  const json quiet = runLevel(10, "at 0.5 tap ok\n", 8);
  EXPECT_FALSE(quiet["state"]["player"]["dead"]);
  EXPECT_EQ(quiet["state"]["player"]["hp"], 100);
}

TEST(CharactersRoad, AMineBlowsUpTheSoldierWhoWalksOntoIt) {
  const json r = runLevel(10, "at 0.5 tap ok\n", 10);
  int standing = 0, dead = 0;
  for (const auto& c : list(r)) {
    if (c["name"] != "Soldier") continue;
    if (c["state"] == "dead") {
      ++dead;
      EXPECT_NEAR(c["position"][2].get<double>(), 108.0, 2.0) << "where the mine was";
    } else {
      ++standing;
    }
  }
  EXPECT_EQ(dead, 1) << "the patrol over the mine";
  EXPECT_EQ(standing, 1) << "the guard is left";
  bool blew = false;
  for (const auto& line : r["log"]) blew |= line == "Flesh";
  EXPECT_TRUE(blew) << "the mine logs what set it off";
}

// The levels' wanderers and scripted movers, 30 s in: goats and sheep keep to their pasture, the
// camel driver homes on his goal, the mechanic has stood his 15 s and walks to the plane without a
// shot, and the elephants run on west along their heading. One CTest entry per level.
struct MoverCase {
  int level;
  const char* kind;
  const char* state;  // expected of every one of this kind; "" any
  double x, z;        // a reference point: home (wanderers) or start (movers)
  double minMoved;    // at least this far from the reference point
  double maxMoved;    // at most
};

class WanderersAndMovers : public ::testing::TestWithParam<MoverCase> {};

TEST_P(WanderersAndMovers, KeepTheirWays) {
  const MoverCase& c = GetParam();
  const json r = runLevel(c.level, "at 0.5 tap ok\n", 30, "0.25");
  int found = 0;
  for (const auto& ch : list(r)) {
    if (ch["kind"] != c.kind) continue;
    ++found;
    if (*c.state) EXPECT_EQ(ch["state"], c.state) << ch.dump();
    const double moved = std::hypot(ch["position"][0].get<double>() - c.x, ch["position"][2].get<double>() - c.z);
    EXPECT_GE(moved, c.minMoved) << ch.dump();
    EXPECT_LE(moved, c.maxMoved) << ch.dump();
  }
  EXPECT_GT(found, 0) << c.kind;
}

INSTANTIATE_TEST_SUITE_P(Levels, WanderersAndMovers,
                         ::testing::Values(MoverCase{3, "Enemy", "", -9.0, 58.0, 0.0, 7.5},
                                           MoverCase{12, "movertoward", "moving", 52.0, 92.0, 25.0, 35.0},
                                           MoverCase{22, "idletorun", "walking", -50.0, 180.0, 8.0, 22.0},
                                           // From x 160-182 at 1.8 units a second, heading west.
                                           MoverCase{19, "CharacterMoveForward", "running", 171.0, 128.0, 40.0, 70.0}),
                         [](const ::testing::TestParamInfo<MoverCase>& i) { return "Level" + std::to_string(i.param.level); });

// Every level loads its cast, and a minute later everyone still stands on the ground.
class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, LoadsItsCharactersAndNobodyFallsThroughTheGround) {
  const int level = GetParam();
  std::ifstream in(SNIPER_SOURCE_DIR "/assets/data/levels.json");
  const json spec = json::parse(in)["levels"][level - 1];
  std::size_t bodies = spec["others"].size() + spec["civilians"].size() + spec.value("animals", json::array()).size();
  for (const auto& t : spec["targets"]) bodies += t["positions"].size();
  for (const auto& w : spec.value("wanderers", json::array())) bodies += w.value("count", 1);
  bodies += spec.value("movers", json::array()).size();
  bodies -= spec.value("mines", json::array()).size();  // the mines' victims

  const json r = runLevel(level, "at 0.5 tap ok\n", 60, "0.25");
  EXPECT_EQ(r["scene"], "GameplayScene");
  EXPECT_GE(list(r).size(), bodies);
  for (const auto& c : list(r)) EXPECT_TRUE(c["state"] != "dead" || spec.contains("mines")) << c.dump();
  for (const auto& c : list(r)) {
    EXPECT_GT(c["position"][1].get<double>(), -1.0) << c.dump();
    EXPECT_LT(c["position"][1].get<double>(), 15.0) << c.dump();
  }
  for (const auto& line : r["log"]) EXPECT_EQ(line.get<std::string>().find("entry skipped"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Campaign, EveryLevel, ::testing::Range(1, 31));

}  // namespace
