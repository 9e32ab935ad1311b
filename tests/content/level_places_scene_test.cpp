// The real gameplay scene's places: the environment it shows per mode and level, the level's
// zones in the report, a target that reaches its escape zone failing the level, and a vehicle
// braking in its stop zone.
#include <gtest/gtest.h>

#include "content/content.h"
#include "content/gameplay_scene.h"
#include "engine/render/render_settings.h"
#include "engine/state_report.h"
#include "game/props/route_driver.h"
#include "game/core/game_play.h"
#include "game/frontend/game_over.h"
#include "support/world_fixture.h"

namespace {

class ScenePlaces : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    content::registerAll(w());
    GameOver::levelfail = GameOver::leveldone = false;
  }
  void start(const char* mode, int level) {
    ASSERT_EQ(content::applyLaunchOptions(w(), {mode, level, -1}), "");
    ASSERT_TRUE(w().loadSceneNow(content::kGameplayScene));
    frames(2);
  }
  void play() {
    ASSERT_EQ(content::scriptHooks().tap(w(), "ok"), "");
    frames(2);
  }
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
    const auto e = state()["environment"];
    EXPECT_EQ(e["landscape"], c.landscape);
    EXPECT_EQ(e["sky"], c.landscape);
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
  const engine::Vec3 start = driver->position();
  driver->setPosition(escape->position() - engine::Vec3{0, 2, 0});
  frames(2);
  EXPECT_EQ(GamePlay::instance->failMessage, "") << "before the first shot nobody is escaping";
  driver->setPosition(start);
  frames(2);
  GamePlay::instance->FirstFire = true;
  driver->setPosition(escape->position() - engine::Vec3{0, 2, 0});
  frames(1);
  EXPECT_EQ(GamePlay::instance->failMessage, "Target Escaped");
  bool reported = false;
  const auto after = state()["zones"];
  for (const auto& z : after)
    if (z["name"] == "DriverEscape") reported = z["kind"] == "EnemyFled" && z["triggered"] == true;
  EXPECT_TRUE(reported) << after.dump();
  seconds(1.0);
  EXPECT_EQ(w().activeScene(), "GameOver") << "the results screen shows the failure";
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
  EXPECT_GT(engine::distance(from, stopped), 40.0f);
  seconds(3);
  EXPECT_LT(engine::distance(stopped, truck->position()), 0.01f);
}

}  // namespace
