// A Volcanic level in the real gameplay scene: the burning ground below the vantage point kills the
// rifleman who steps in, and a death up on the vantage point turns the death camera to his fallen
// body by the parapet (the level's "Stuck" pose) instead of the ragdoll.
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
  // Level 10 from the briefing on; the player's damage model.
  engine::Ref<DamageManager> enter() {
    if (content::applyLaunchOptions(w(), {"campaign", 10, -1}) != "") return {};
    if (!w().loadSceneNow(content::kGameplayScene)) return {};
    frames(2);
    if (content::scriptHooks().tap(w(), "ok") != "") return {};
    frames(30);
    auto player = GamePlay::instance->player;
    return player ? player->getComponent<DamageManager>() : engine::Ref<DamageManager>{};
  }
};

TEST_F(LevelHazards, BurningGroundKillsTheRiflemanWhoStepsIn) {
  auto damage = enter();
  ASSERT_TRUE(damage);
  const int before = damage->hp;
  auto hazard = w().find("BurningGround1");
  ASSERT_TRUE(hazard);
  seconds(2.0);
  EXPECT_EQ(damage->hp, before) << "harmless while nobody steps in";

  GamePlay::instance->player->setPosition(hazard->position() + engine::Vec3{0, 0.2f, 0});
  seconds(1.0);
  EXPECT_LE(damage->hp, 0) << "the flare hurts the player 500";
  ASSERT_TRUE(w().findObjectOfType<PlayerDeath>()) << "the ragdoll is out";
  seconds(3.5);
  EXPECT_EQ(w().activeScene(), "GameOver") << "the mission ends";
}

TEST_F(LevelHazards, DeathOnTheVantagePointShowsTheFallenBodyByTheParapet) {
  auto damage = enter();
  ASSERT_TRUE(damage);
  damage->ApplyDamage(500, engine::Ref<engine::GameObject>{});  // a blow from nobody, on the tower
  frames(2);
  auto death = w().findObjectOfType<PlayerDeath>();
  ASSERT_TRUE(death);
  auto stuck = w().find("StuckPose1");
  ASSERT_TRUE(stuck);
  auto pose = stuck->child(0);
  EXPECT_TRUE(pose->activeSelf()) << "the fallen body by the parapet shows";
  EXPECT_FALSE(death->hunterRagdoll->activeSelf()) << "instead of the ragdoll";
  EXPECT_EQ(death->deathCamera->getComponent<CameraLookAt>()->target.get(), pose.get());
}

}  // namespace
