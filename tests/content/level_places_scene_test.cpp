// The real gameplay scene's places: the environment it shows per mode and level, the level's
// zones in the report, a target that reaches its escape zone failing the level, and a vehicle
// braking in its stop zone; a target riding a jeep and shot off it; prisoners and boatmen who
// count as civilians when killed; the captain's gold rings collected by shooting them.
#include <gtest/gtest.h>

#include "content/content.h"
#include "content/gameplay_scene.h"
#include "engine/render/render_settings.h"
#include "engine/state_report.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/combat/damage_manager.h"
#include "game/mission/ring_pickup.h"
#include "game/mission/trigger.h"
#include "game/props/route_driver.h"
#include "game/core/game_play.h"
#include "game/frontend/game_over.h"
#include "support/world_fixture.h"

namespace {

// Each test drives the shipped scene through the same steps: start() loads a mission and leaves it
// at the briefing, play() dismisses that, and state() reads the report. A failed ASSERT inside
// start() or play() returns from that helper alone, so the test body still runs on and may report
// follow-on failures.
class ScenePlaces : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    content::registerAll(w());
    // These flags are static and outlive the world, so a result left by an earlier test would
    // otherwise carry over into this one.
    GameOver::levelfail = GameOver::leveldone = false;
  }
  // May be called several times in one test, since each call applies new launch options and loads
  // the scene again. Anything found in the world beforehand should be looked up afresh afterwards.
  void start(const char* mode, int level) {
    ASSERT_EQ(content::applyLaunchOptions(w(), {mode, level, -1}), "");
    ASSERT_TRUE(w().loadSceneNow(content::kGameplayScene));
    frames(2);
  }
  void play() {
    ASSERT_EQ(content::scriptHooks().tap(w(), "ok"), "");
    frames(2);
  }
  // Collects a new snapshot on every call; a value kept from an earlier call does not follow the
  // world.
  nlohmann::json state() { return engine::StateReport::collect(w()); }
};

struct Shown {
  const char* mode;
  int level;
  const char* landscape;
  bool fog;
};

TEST_F(ScenePlaces, OneLandscapePerModeAndLevelWithItsSkyAndFog) {
  const Shown cases[] = {{"hunter", 0, "African", false},       {"survival", 0, "DesertNight", true},
                         {"campaign", 5, "Tropical", true},     {"campaign", 11, "DesertNight", true},
                         {"campaign", 17, "Volcanic", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.level));
    start(c.mode, c.level);
    // Copied by value, because the report it is taken from is a temporary that ends with this
    // statement.
    const auto e = state()["environment"];
    EXPECT_EQ(e["landscape"], c.landscape);
    EXPECT_EQ(e["sky"], c.landscape);
    // Comparing the whole array makes a second visible landscape fail the test, even when the
    // right one is among those shown.
    EXPECT_EQ(e["shown"], nlohmann::json::array({c.landscape})) << "the other four are hidden";
    EXPECT_EQ(e["fog"], engine::RenderSettings::landscape(c.landscape).fog);
  }
}

TEST_F(ScenePlaces, LaterLevelsBlowWindIntoTheScope) {
  start("campaign", 30);
  play();
  seconds(0.5);
  const auto s = state();
  EXPECT_GT(s["scope"]["wind"]["strength"].get<double>(), 3.0);
  EXPECT_EQ(s["actionCamera"]["active"], false);
  EXPECT_EQ(s["actionCamera"]["timeScale"], 1.0);
  // The calm level is checked without play(): its wind is already in the report during the
  // briefing.
  start("campaign", 2);
  EXPECT_EQ(state()["environment"]["wind"], nlohmann::json::array({0.0, 0.0, 0.0}));
}

TEST_F(ScenePlaces, ATargetReachingItsEscapeZoneFailsTheLevel) {
  start("campaign", 8);
  play();
  auto zones = state()["zones"];
  auto escape = w().find("DriverEscape");
  ASSERT_TRUE(escape) << zones.dump();
  auto driver = w().find("Levels/Level08/Driver");
  ASSERT_TRUE(driver);
  // Kept so the driver can be taken out of the zone again. From here on the name hides the
  // fixture's start().
  const engine::Vec3 start = driver->position();
  driver->setPosition(escape->position() - engine::Vec3{0, 2, 0});
  frames(2);
  EXPECT_EQ(GamePlay::instance->failMessage, "") << "before the first shot nobody is escaping";
  // Leaving the zone first makes the next placement a fresh entry, this time with FirstFire set.
  driver->setPosition(start);
  frames(2);
  GamePlay::instance->FirstFire = true;
  driver->setPosition(escape->position() - engine::Vec3{0, 2, 0});
  frames(1);
  EXPECT_EQ(GamePlay::instance->failMessage, "Target Escaped");
  bool reported = false;
  // Held in a local so the array outlives the loop; ranging directly over an element of the
  // temporary report would leave the loop reading freed memory.
  const auto after = state()["zones"];
  for (const auto& z : after)
    if (z["name"] == "DriverEscape") reported = z["kind"] == "EnemyFled" && z["triggered"] == true;
  EXPECT_TRUE(reported) << after.dump();
  seconds(1.0);
  EXPECT_EQ(w().activeScene(), "GameOver") << "the results screen shows the failure";
  // The message has to survive the scene change, as it is read here with GameOver already active.
  EXPECT_EQ(GamePlay::instance->failMessage, "Target Escaped");
}

TEST_F(ScenePlaces, TheSmugglersTruckBrakesToAStopInItsStopZone) {
  start("campaign", 1);
  play();
  auto truck = w().find("Truck");
  ASSERT_TRUE(truck);
  const engine::Vec3 from = truck->position();
  seconds(20);
  auto driver = truck->getComponent<RouteDriver>();
  ASSERT_TRUE(driver);
  EXPECT_FALSE(driver->enabled()) << "stopped: its speed ran down to 0";
  EXPECT_FALSE(w().find("TruckStop")) << "the stop zone removed itself";
  const engine::Vec3 stopped = truck->position();
  // Proves the truck really drove before stopping; one that never moved would also pass the
  // standstill check below.
  EXPECT_GT(engine::distance(from, stopped), 40.0f);
  seconds(3);
  EXPECT_LT(engine::distance(stopped, truck->position()), 0.01f);
}

TEST_F(ScenePlaces, TheDriverRidesTheOfficersJeepAndIsShotOffIt) {
  start("campaign", 20);
  play();
  auto jeep = w().find("OfficersJeep");
  ASSERT_TRUE(jeep);
  auto driver = jeep->findChild("Driver");
  ASSERT_TRUE(driver) << "seated in the jeep";
  // An offset along world axes, not turned into the jeep's own frame, so the later comparison
  // would also notice the jeep changing its heading.
  const engine::Vec3 seat = driver->position() - jeep->position();
  const engine::Vec3 from = driver->position();
  seconds(3.0);
  EXPECT_GT(engine::distance(from, driver->position()), 10.0f) << "carried along the road";
  EXPECT_LT(engine::distance(driver->position() - jeep->position(), seat), 0.05f) << "in his seat";
  ASSERT_EQ(content::scriptHooks().aim(w(), "OfficersJeep/Driver/Head"), "");
  w().input().pulseButton("Fire1");
  // Fetched while the driver is alive, because the ragdoll is read from it after his object has
  // been switched off.
  auto damage = driver->getComponent<DamageManager>();
  ASSERT_TRUE(damage);
  // Waits for the bullet in steps of 0.1 s, at most 80 of them (8 s), and ends as soon as the
  // driver goes inactive.
  for (int i = 0; i < 80 && driver->activeInHierarchy(); ++i) seconds(0.1);
  ASSERT_FALSE(driver->activeInHierarchy()) << "killed";
  EXPECT_EQ(GamePlay::instance->failMessage, "");
  auto ragdoll = damage->ragdoll;
  ASSERT_TRUE(ragdoll) << "his body falls";
  EXPECT_NE(ragdoll->parent().get(), jeep.get()) << "off the jeep, not riding on";
  const engine::Vec3 fallen = ragdoll->position();
  seconds(2.0);
  // Checked again because the body could have been removed during the two seconds just simulated.
  ASSERT_TRUE(ragdoll);
  EXPECT_LT(engine::distance(fallen, ragdoll->position()), 3.0f) << "left behind on the road";
  EXPECT_GT(engine::distance(fallen, jeep->position()), 5.0f) << "while the jeep drives on";
}

TEST_F(ScenePlaces, PrisonersAndBoatmenAreCountedAndMustNotBeHarmed) {
  // The counts are what the level must hold at its start: level 18 has 3 prisoners and no boats,
  // level 15 no prisoners and 2 boats.
  struct Case {
    int level;
    const char* person;
    int prisoners, boats;
  };
  for (const Case c : {Case{18, "Prisoner", 3, 0}, Case{15, "Boatman", 0, 2}}) {
    SCOPED_TRACE(c.person);
    start("campaign", c.level);
    play();
    EXPECT_EQ(GamePlay::instance->prisonerCount, c.prisoners);
    EXPECT_EQ(GamePlay::instance->BoatCount, c.boats);
    engine::Ref<engine::GameObject> body;
    // With several people of the same name the last match is kept; harming any one of them should
    // fail the mission.
    for (const auto& d : w().findObjectsOfType<DamageManager>())
      if (d->go().name() == c.person) body = d->gameObject();
    ASSERT_TRUE(body);
    body->getComponent<DamageManager>()->ApplyDamage(1000, engine::Ref<engine::GameObject>());
    frames(2);
    EXPECT_EQ(GamePlay::instance->failMessage, "Civilian has been killed");
    seconds(3.0);
    EXPECT_EQ(w().activeScene(), "GameOver");
  }
}

TEST_F(ScenePlaces, ShotRingsAreCollectedAndTwelveClearTheLevel) {
  start("campaign", 15);
  play();
  auto counters = w().findObjectsOfType<trigger>();
  ASSERT_EQ(counters.size(), 1u);
  auto counter = counters.front();
  auto pickups = w().findObjectsOfType<RingPickup>();
  ASSERT_EQ(pickups.size(), 12u);
  // The first by a real shot: the bullet's hit carries the ring to the counter.
  seconds(0.6);
  auto first = pickups.front()->gameObject();
  ASSERT_EQ(content::scriptHooks().aim(w(), first->name()), "");
  w().input().pulseButton("Fire1");
  // Gives the bullet up to 120 frames to arrive and stops at the first ring counted.
  for (int i = 0; i < 120 && counter->ringcount == 0; ++i) frames(1);
  EXPECT_EQ(counter->ringcount, 1);
  // One more frame lets the HUD text catch up with the new count.
  frames(1);
  auto shown = w().find("ringCountText");
  ASSERT_TRUE(shown) << "the HUD shows the ring count";
  EXPECT_EQ(engine::textInside(*shown)->text(), "Rings  1/12");
  EXPECT_FALSE(first->activeSelf()) << "collected rings are hidden";
  EXPECT_EQ(GamePlay::instance->failMessage, "");
  bool reported = false;
  const auto zones = state()["zones"];
  for (const auto& z : zones)
    if (z["name"] == "RingCounter") reported = z["kind"] == "trigger" && z["triggered"] == false;
  EXPECT_TRUE(reported) << zones.dump();
  // The rest as if each were hit; a ring hit twice counts once.
  for (std::size_t i = 1; i < pickups.size(); ++i) pickups[i]->OnHit(*pickups[i]->gameObject(), *pickups[i]);
  // The shot ring gave 1 and the loop adds 11 more, making 12; if this repeated hit counted too,
  // the total below would be 13.
  pickups[1]->OnHit(*pickups[1]->gameObject(), *pickups[1]);
  frames(3);
  EXPECT_EQ(counter->ringcount, 12);
  ASSERT_TRUE(GamePlay::instance->LevelEndPannel);
  EXPECT_TRUE(GamePlay::instance->LevelEndPannel->activeInHierarchy()) << "the twelfth shows the level's end";
  seconds(5.5);
  EXPECT_EQ(w().activeScene(), "GameOver");
}

}  // namespace
