// A Volcanic level's burning ground at the foot of the tower, in the real gameplay scene: the
// rifleman who steps in is killed by its flare, and the death camera turns to his fallen body by
// the parapet (the level's "Stuck" pose) instead of the ragdoll; the mission then ends.
#include <gtest/gtest.h>

#include "content/content.h"
#include "content/gameplay_scene.h"
#include "game/combat/damage_manager.h"
#include "game/core/game_play.h"
#include "game/player/player_death.h"
#include "game/props/camera_look_at.h"
#include "support/world_fixture.h"

namespace {

class LevelHazards : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    content::registerAll(w());
  }
};

TEST_F(LevelHazards, BurningGroundKillsTheRiflemanAndTheDeathCameraFindsHisFallenBody) {
  ASSERT_EQ(content::applyLaunchOptions(w(), {"campaign", 10, -1}), "");
  ASSERT_TRUE(w().loadSceneNow(content::kGameplayScene));
  frames(2);
  ASSERT_EQ(content::scriptHooks().tap(w(), "ok"), "");
  frames(30);
  auto player = GamePlay::instance->player;
  ASSERT_TRUE(player);
  auto damage = player->getComponent<DamageManager>();
  ASSERT_TRUE(damage);
  const int before = damage->hp;
  auto hazard = w().find("BurningGround1");
  ASSERT_TRUE(hazard);
  seconds(2.0);
  EXPECT_EQ(damage->hp, before) << "harmless while nobody steps in";

  player->setPosition(hazard->position() + engine::Vec3{0, 0.2f, 0});
  seconds(1.0);
  EXPECT_LE(damage->hp, 0) << "the flare hurts the player 500";
  auto death = w().findObjectOfType<PlayerDeath>();
  ASSERT_TRUE(death) << "the ragdoll is out";
  auto stuck = w().find("StuckPose1");
  ASSERT_TRUE(stuck);
  auto pose = stuck->child(0);
  EXPECT_TRUE(pose->activeSelf()) << "the fallen body by the parapet shows";
  EXPECT_FALSE(death->hunterRagdoll->activeSelf());
  EXPECT_EQ(death->deathCamera->getComponent<CameraLookAt>()->target.get(), pose.get());
  seconds(3.5);
  EXPECT_EQ(w().activeScene(), "GameOver") << "the mission ends";
}

}  // namespace
