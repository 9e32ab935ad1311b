// The mode, level and rifle chosen on the front-end screens, read after those screens are gone.
#include <gtest/gtest.h>

#include "game/frontend/level_selection.h"
#include "game/frontend/mode_selection.h"
#include "game/frontend/vehicle_selection.h"
#include "support/world_fixture.h"

namespace {

// Checks that the static Selected() readers of three choice screens go on reporting a choice after
// a scene load has taken the screen away. The helper screen() loads a scene and puts a fresh
// component in it, the tests write its public fields, and a later load ends its life. What remains
// is then read through Selected() or through the static instance reference.
class HandOver : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Static references last from one test to the next; the never-chosen values Campaign, 0 and -1
    // depend on this reset.
    ModeSelection::instance = nullptr;
    LevelSelection::instance = nullptr;
    VehicleSelection::instance = nullptr;
    for (const char* s : {"VehicleSelection", "ModeSelection", "LevelSelection", "GameplayScene"})
      w().registerScene(s, [](engine::World&) {});
  }
  template <class T> engine::Ref<T> screen(const char* scene) {
    w().loadSceneNow(scene);
    return w().createObject(scene)->addComponent<T>();
  }
};

TEST_F(HandOver, ValuesOutliveTheirScreensButTheLivenessTestFails) {
  EXPECT_EQ(ModeSelection::Selected(), ModeSelection::Campaign) << "never chosen";
  EXPECT_EQ(LevelSelection::Selected(), 0);
  EXPECT_EQ(VehicleSelection::Selected(), -1);

  screen<VehicleSelection>("VehicleSelection")->PlayerID = 3;
  screen<ModeSelection>("ModeSelection")->modeType = ModeSelection::Survival;
  screen<LevelSelection>("LevelSelection")->CurrentLevel = 7;
  w().loadSceneNow("GameplayScene");
  EXPECT_FALSE(ModeSelection::instance);
  EXPECT_FALSE(LevelSelection::instance);
  EXPECT_FALSE(VehicleSelection::instance);
  EXPECT_EQ(ModeSelection::Selected(), ModeSelection::Survival);
  EXPECT_EQ(VehicleSelection::Selected(), 3);
  // The reference tested false above, yet the values behind it can still be read and written: 7 +
  // 1 gives the 8 reported next.
  LevelSelection::instance->CurrentLevel += 1;  // the results screen's next level, screen long gone
  EXPECT_EQ(LevelSelection::Selected(), 8);
}

TEST_F(HandOver, ANewScreenStartsAgainFromItsDefault) {
  screen<ModeSelection>("ModeSelection")->modeType = ModeSelection::Hunter;
  screen<VehicleSelection>("VehicleSelection")->PlayerID = 4;
  auto again = screen<ModeSelection>("ModeSelection");
  EXPECT_TRUE(ModeSelection::instance);
  EXPECT_EQ(ModeSelection::Selected(), ModeSelection::Campaign) << "left with no button pressed";
  // The earlier screen held 4. A new one brings its own start value 0, which differs from the -1
  // reported when there has been no screen.
  screen<VehicleSelection>("VehicleSelection");
  EXPECT_EQ(VehicleSelection::Selected(), 0);
}

}  // namespace
