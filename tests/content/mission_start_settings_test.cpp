// What the player chose holds in the mission: settings changed in its pause dialogue from the next
// frame, and the upgrades in the save record also in a mission opened first from the command line.

#include <gtest/gtest.h>

#include "content/content.h"
#include "content/front_end_scenes.h"
#include "content/rifles.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_play.h"
#include "game/frontend/settings_menu.h"
#include "game/player/animated_gun.h"
#include "game/player/as_bullet.h"
#include "game/progression/cars.h"
#include "game/progression/save_load_manager.h"
#include "game/progression/singlton_class.h"
#include "kit/first_person_controller.h"
#include "support/world_fixture.h"

namespace {

using PauseSettings = testing_support::WorldFixture;
using MissionStart = testing_support::WorldFixture;

// Nothing opened the save record before this mission: the scene does, in time for the rifle.
TEST_F(MissionStart, TheSavedUpgradesReachTheRifleOfAMissionOpenedFirst) {
  SingltonClass::Instance = nullptr;
  GameData record;
  record.carData[0].ZoomupgradeCount = 4;
  record.carData[0].Damageupgradecount = 1;
  record.carData[0].clipsizeupgradecount = 2;
  SaveLoadManager::SaveData(record);
  content::registerAll(w());
  ASSERT_EQ(content::applyLaunchOptions(w(), {"campaign", 1, 0}), "");
  ASSERT_TRUE(w().loadSceneNow("GameplayScene"));
  frames(2);
  auto gun = w().findObjectOfType<AnimatedGun>();
  ASSERT_TRUE(gun);
  const auto ranger = content::loadRifleSpecs(SNIPER_SOURCE_DIR "/assets/data/rifles.json")[0];
  EXPECT_EQ(gun->ZoomFOVLists, ranger.zoomAt(4));
  EXPECT_GT(gun->ZoomFOVLists.size(), ranger.zoomFov.size());
  auto bullet = gun->Bullets->getComponent<AS_Bullet>();
  ASSERT_TRUE(bullet);
  EXPECT_EQ(bullet->Damage, ranger.damageAt(1));
  EXPECT_NE(ranger.damageAt(1), ranger.damage);
  // Clip rounds from the shipped catalogue, as the shop would have written them.
  const auto catalogue = content::shippedCatalogue(w());
  ASSERT_FALSE(catalogue.empty());
  EXPECT_EQ(gun->Clip, catalogue[0].clipsizeupgrdes[1]);
  EXPECT_NE(gun->Clip, ranger.clip);
  SingltonClass::Instance = nullptr;
}

TEST_F(PauseSettings, LookSensitivityAndInvertHoldAtOnce) {
  content::registerAll(w());
  ASSERT_EQ(content::applyLaunchOptions(w(), {"campaign", 1, -1}), "");
  ASSERT_TRUE(w().loadSceneNow("GameplayScene"));
  frames(2);
  auto tap = [&](const char* name) { return engine::UiSystem::tapObjectNamed(w(), name); };
  ASSERT_TRUE(tap("ok"));
  frames(2);
  auto motor = w().findObjectOfType<kit::FirstPersonController>();
  ASSERT_TRUE(motor);

  // The view's turn and lift for one frame of look input, degrees.
  auto look = [&] {
    const float yaw = motor->yaw(), pitch = motor->pitch();
    w().input().setAxis("Mouse X", 1.0f);
    w().input().setAxis("Mouse Y", 1.0f);
    frames(1);
    w().input().setAxis("Mouse X", 0.0f);
    w().input().setAxis("Mouse Y", 0.0f);
    frames(1);
    return std::pair{std::remainder(motor->yaw() - yaw, 360.0f), motor->pitch() - pitch};
  };
  const auto before = look();
  ASSERT_GT(before.first, 0.0f);

  ASSERT_TRUE(tap("PauseButtonClick"));
  frames(1);
  ASSERT_TRUE(tap("OpenSettings"));
  auto menu = w().findObjectOfType<SettingsMenu>();
  ASSERT_TRUE(menu);
  menu->SetSensitivity(200);
  ASSERT_TRUE(tap("ToggleInvert"));
  ASSERT_TRUE(tap("CloseSettings"));
  ASSERT_TRUE(tap("Resume"));
  frames(1);
  ASSERT_FALSE(GamePlay::instance->IsPause);

  const auto after = look();
  EXPECT_NEAR(after.first, 2.0f * before.first, 1e-3f) << "twice the sensitivity turns twice as far";
  EXPECT_NEAR(after.second, -2.0f * before.second, 1e-3f) << "inverted, the same input looks the other way";
}

}  // namespace
