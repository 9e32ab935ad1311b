#include <fstream>

#include "content/rifles.h"
#include "engine/anim/animator.h"
#include "support/world_fixture.h"

namespace {

class RifleTemplates : public testing_support::WorldFixture {};

TEST_F(RifleTemplates, ShippedTableGivesFiveArmedRiflesThatLastAcrossScenes) {
  std::string error;
  auto specs = content::loadRifleSpecs(SNIPER_SOURCE_DIR "/assets/data/rifles.json", &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(specs.size(), 5u);

  auto rifles = content::rifleTemplates(w());
  auto bullets = content::bulletTemplates(w());
  ASSERT_EQ(rifles.size(), 5u);
  for (std::size_t i = 0; i < rifles.size(); ++i) {
    SCOPED_TRACE(specs[i].name);
    EXPECT_EQ(rifles[i]->name(), specs[i].name);
    auto gun = rifles[i]->getComponent<AnimatedGun>();
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->rifleIndex, static_cast<int>(i));
    EXPECT_EQ(gun->Bullets, bullets[i]);
    EXPECT_EQ(gun->ZoomFOVLists, specs[i].zoomFov);
    EXPECT_EQ(gun->scopes.size(), static_cast<std::size_t>(content::kScopeModels));
    EXPECT_TRUE(gun->AimingCrosshair.isSet());
    auto animator = rifles[i]->getComponent<engine::Animator>();
    ASSERT_TRUE(animator && animator->controller());
    for (const char* state : {"Idle", "Shoot", "Bolt", "Reload"})
      EXPECT_GE(animator->controller()->stateIndex(state), 0) << state;
    for (const char* trigger : {"Shoot", "Bolt", "Reload"})
      EXPECT_GE(animator->controller()->parameterIndex(trigger), 0) << trigger;
  }

  // A shop upgrade written into a template is still there after a scene change.
  rifles[2]->getComponent<AnimatedGun>()->AmmoPack = 77;
  w().registerScene("Other", [](engine::World&) {});
  ASSERT_TRUE(w().loadSceneNow("Other"));
  auto again = content::rifleTemplates(w());
  EXPECT_EQ(again[2], rifles[2]);
  EXPECT_EQ(again[2]->getComponent<AnimatedGun>()->AmmoPack, 77);
}

TEST_F(RifleTemplates, DamagedTablesKeepTheBuiltInRiflesAndSayWhy) {
  const content::RifleSpec defaults;
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file at all
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"not json", "{ rifles: ["},
      {"no array", R"({"rifles": 5})"},
      {"short", R"({"rifles": [{"name": "Only", "fireRate": 0.9}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = dataDir() / "rifles.json";
    std::filesystem::remove(file);
    if (c.text) std::ofstream(file) << c.text;
    std::string error;
    auto specs = content::loadRifleSpecs(file, &error);
    ASSERT_EQ(specs.size(), 5u);
    EXPECT_NE(error, "");
    EXPECT_EQ(specs[4].name, "Longbow");
    EXPECT_EQ(specs[4].zoomFov, defaults.zoomFov);
  }
}

TEST_F(RifleTemplates, OutOfRangeValuesAreBroughtIntoTheirLimits) {
  const auto file = dataDir() / "rifles.json";
  std::ofstream(file) << R"({"rifles": [
    {"fireRate": "fast", "zoomFov": [], "clip": 99, "clipSize": 10, "spread": -4, "bulletNum": 0},
    {"zoomFov": [30, -5, 400, 12], "boltSeconds": 0}, {}, {}, {}]})";
  const content::RifleSpec defaults;
  auto specs = content::loadRifleSpecs(file);
  EXPECT_EQ(specs[0].fireRate, defaults.fireRate);
  EXPECT_EQ(specs[0].zoomFov, defaults.zoomFov);
  EXPECT_EQ(specs[0].clip, 10);
  EXPECT_EQ(specs[0].spread, 0);
  EXPECT_EQ(specs[0].bulletNum, 1);
  EXPECT_EQ(specs[1].zoomFov, (std::vector<float>{30, 12}));
  EXPECT_GT(specs[1].boltSeconds, 0.0f);
}

}  // namespace
