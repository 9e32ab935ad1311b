/*
 * Loads rifle tables from JSON and checks the specs and templates that come out. The shipped table
 * is compared, index by index, with the rifle and bullet templates in the test world. The other
 * tests write their own rifles.json into the fixture's data directory and give it to the same
 * loader, which reports trouble through an optional error string and still returns usable specs.
 */
#include <fstream>
#include <functional>
#include <string_view>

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
  // The new scene's builder is empty, so the scene itself adds no rifles. Comparing the reference
  // as well as the 77 tells a kept template from a rebuilt one.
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
      {"a folder", ""},  // made a folder below: reading it must not throw
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = dataDir() / "rifles.json";
    // The cases share one path, and the last needs a folder where a file stood, so the old entry
    // goes first. A path that does not exist is no error for remove_all.
    std::filesystem::remove_all(file);
    // A null text matches neither branch, so nothing is written. Creating the child x makes
    // rifles.json itself a folder. The stream in the other branch is a temporary, closed at the
    // end of its statement, so the text is on disk before the loader opens it.
    if (c.text && std::string_view(c.what) == "a folder") std::filesystem::create_directories(file / "x");
    else if (c.text) std::ofstream(file) << c.text;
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
  // No error pointer is passed: the limits must hold even when the caller does not ask for
  // messages.
  auto specs = content::loadRifleSpecs(file);
  EXPECT_EQ(specs[0].fireRate, defaults.fireRate);
  EXPECT_EQ(specs[0].zoomFov, defaults.zoomFov);
  EXPECT_EQ(specs[0].clip, 10);
  EXPECT_EQ(specs[0].spread, 0);
  EXPECT_EQ(specs[0].bulletNum, 1);
  // Bad angles are dropped one by one: -5 and 400 go, 30 and 12 stay in their order. With no angle
  // left, as for rifle 0, the default list is used.
  EXPECT_EQ(specs[1].zoomFov, (std::vector<float>{30, 12}));
  EXPECT_GT(specs[1].boltSeconds, 0.0f);
}

// Impossible values are held at their limits, and each one is named: file, rifle and field.
TEST_F(RifleTemplates, ExtremeValuesAreHeldAndNamedInTheMessage) {
  const content::RifleSpec defaults;
  struct Case {
    const char* entry;
    const char* message;  // must appear in the error
    // Some of these checks capture defaults by reference, so defaults has to be declared before
    // the table.
    std::function<bool(const content::RifleSpec&)> ok;
  } cases[] = {
      {R"({"clip": 0})", "rifle 0 (\"Ranger\"): clip 0 is not a whole number from 1", [](auto& s) { return s.clip == 1; }},
      {R"({"clip": -7, "clipSize": -2})", "clipSize -2 is not a whole number from 1 to 1000",
       [](auto& s) { return s.clipSize == 1 && s.clip == 1; }},
      {R"({"zoomFov": [0]})", "zoomFov[0] 0 is not an angle", [&](auto& s) { return s.zoomFov == defaults.zoomFov; }},
      {R"({"zoomFov": [1e9, 20]})", "zoomFov[0] 1e+09 is not an angle",
       [](auto& s) { return s.zoomFov == std::vector<float>{20}; }},
      {R"({"mouseSensitive": 1e30})", "mouseSensitive 1e+30 is outside 0 to 100; using 100",
       [](auto& s) { return s.mouseSensitive == 100.0f; }},
      {R"({"bulletLifetime": 1e300})", "bulletLifetime 1e+300 is outside", [](auto& s) { return s.bulletLifetime == 600.0f; }},
      {R"({"ammoPack": 2.5})", "ammoPack 2.5 is not a whole number", [](auto& s) { return s.ammoPack == 3; }},
      {R"({"semiAuto": 3})", "semiAuto is not true or false", [&](auto& s) { return s.semiAuto == defaults.semiAuto; }},
      // A zoom upgrade must zoom in further than the step before it, or it would buy nothing.
      {R"({"zoomFov": [40, 20], "zoomUpgrades": [25, 15, 16, 10]})", "zoomUpgrades[0] 25 is not below the step before it",
       [](auto& s) { return s.zoomUpgrades == std::vector<float>{15, 10} && s.zoomAt(4).back() == 10.0f; }},
      {R"({"reloadUpgrades": [0, 2]})", "reloadUpgrades[0] 0 is outside",
       [](auto& s) { return s.reloadUpgrades == std::vector<float>{2}; }},
  };
  const auto file = dataDir() / "rifles.json";
  // In the zoom upgrade case the base list ends at 20, so 25 is dropped, 15 is kept, 16 is dropped
  // for not being below 15, and 10 is kept. Four upgrades then outnumber the two remaining steps,
  // and zoomAt(4) ends at the last one, 10.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    std::ofstream(file, std::ios::trunc) << R"({"rifles": [)" << c.entry << R"(, {}, {}, {}, {}]})";
    std::string error;
    auto specs = content::loadRifleSpecs(file, &error);
    // The entries give no name, so the Ranger in the message has to come from the built-in rifle
    // at that index.
    EXPECT_NE(error.find(file.string() + ": rifle 0 (\"Ranger\"): "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_TRUE(c.ok(specs[0]));
    EXPECT_EQ(error.find("rifle 1"), std::string::npos) << "only the bad entry is named";
  }
}

}  // namespace
