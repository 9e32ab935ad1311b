// The simple movers, the wanderer, the sinking corpse, the scripted hazard and the player's death:
// each driven through the engine in the smallest gameplay scene.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "game/characters/anim_controller.h"
#include "game/characters/character_move_forward.h"
#include "game/characters/idletorun.h"
#include "game/characters/movertoward.h"
#include "game/combat/damage_manager.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_death.h"
#include "game/core/gameplay_test_scene.h"
#include "game/frontend/game_over.h"
#include "game/player/hurt_player.h"
#include "game/player/player_death.h"
#include "game/props/camera_look_at.h"

namespace {

using engine::Vec3;

// Each test builds its own objects in the world that SetUp prepares, steps it with frames() or
// seconds(), then reads positions and flags back. The checks before and after a delay sit close to
// its edge, so a timer that drifts by a few tenths of a second fails.
class Movers : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    enter(ModeSelection::Campaign);
    // The expected positions and delays are worked out at normal speed, so the scale is pinned to
    // 1 after the mode has been entered.
    w().time().timeScale = 1.0f;
    engine::PhysicsWorld::of(w()).setGravity({0, -9.81f, 0});
  }
  // Neither caller hands the returned object to its mover; the mover has to find it in the world,
  // where it carries the tag "target".
  engine::Ref<engine::GameObject> goal(Vec3 at) {
    auto o = w().createObject("Goal");
    o->setTag("target");
    o->setPosition(at);
    return o;
  }
};

TEST_F(Movers, IdleToRunStandsFifteenSecondsThenWalksAndNeverPassesTheGoal) {
  goal({0, 0, 10});
  auto o = w().createObject("Runner");
  auto mover = o->addComponent<idletorun>();
  mover->walkspeed = 1.0f;
  seconds(14.5);
  EXPECT_EQ(o->position().z, 0.0f) << "stands for the first 15 seconds";
  // 17.5 s have now passed, of which 2.5 s are walking at 1 unit a second, so about 2.5 is
  // expected with one unit of slack on either side.
  seconds(3.0);
  EXPECT_GT(o->position().z, 1.5f);
  EXPECT_LT(o->position().z, 3.5f);
  // Without a stop at the goal the runner would be near 22.5 by now.
  seconds(20.0);
  EXPECT_FLOAT_EQ(o->position().z, 10.0f) << "stops at the goal";
}

TEST_F(Movers, HomingMoverAndForwardRunner) {
  goal({0, 0, -6});
  auto homer = w().createObject("Homer")->addComponent<movertoward>();
  homer->speed = 2.0f;
  auto runner = w().createObject("Runner");
  runner->setPosition({10, 1, 0});
  // A yaw of 90 degrees turns the forward axis from +z to +x, so the run from x = 10 ends near 20.
  // A mover that used the world's z axis would leave x unchanged.
  runner->setRotation(engine::Quat::euler(0, 90, 0));
  auto rb = runner->addComponent<engine::Rigidbody>();
  rb->setUseGravity(false);
  runner->addComponent<engine::SphereCollider>();
  runner->addComponent<CharacterMoveForward>();
  seconds(1.0);
  EXPECT_NEAR(homer->go().position().z, -2.0f, 0.1f);
  EXPECT_NEAR(runner->position().x, 20.0f, 0.6f) << "10 units a second along its own forward axis";
  // Four seconds at 2 units a second would cover 8 units, but the goal is 6 away, so the homer
  // must stop exactly on it.
  seconds(3.0);
  EXPECT_FLOAT_EQ(homer->go().position().z, -6.0f);
}

TEST_F(Movers, HurdleSeenForOneFrameHoldsTheFlagFiveSeconds) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->addParameter("hardleDetect", engine::AnimatorParameterType::Bool).addState("Run", 1.0f, true);
  auto o = w().createObject("Jumper");
  auto animator = o->addComponent<engine::Animator>(c);
  auto eyes = o->addComponent<AnimController>();
  eyes->animator = animator;
  auto wall = w().createObject("Hurdle");
  wall->setPosition({0, 0, 3});
  wall->addComponent<engine::BoxCollider>();
  frames(2);
  EXPECT_TRUE(animator->getBool("hardleDetect"));
  // Out of sight from here on, so only the hold time keeps the flag up. The checks at 4.8 s and
  // 5.2 s bracket the five seconds.
  wall->setPosition({0, 0, 30});
  seconds(4.8);
  EXPECT_TRUE(animator->getBool("hardleDetect"));
  seconds(0.4);
  EXPECT_FALSE(animator->getBool("hardleDetect"));
}

TEST_F(Movers, WandererDecidesEveryOneToTenSecondsAndFallsUntilGrounded) {
  auto ground = w().createObject("Ground");
  // The box is 1 high and centred at -0.5, which puts its top at y = 0, the height expected after
  // landing.
  ground->setPosition({0, -0.5f, 0});
  ground->addComponent<engine::BoxCollider>()->setSize({1000, 1, 1000});
  auto o = w().createObject("Goat");
  o->setPosition({0, 3, 0});
  auto body = o->addComponent<engine::CharacterController>();
  body->setRadius(0.4f);
  body->setHeight(1.2f);
  // Half of the 1.2 height, so the controller's foot coincides with the object's origin and a
  // grounded goat reads y near 0.
  body->setCenter({0, 0.6f, 0});
  auto goat = o->addComponent<Enemy>();
  goat->PatolDistance = 30.0f;
  frames(1);
  float shortest = 100, longest = 0;
  for (int i = 0; i < 40; ++i) {
    // Clearing the timer forces a fresh decision in the next frame instead of a wait of up to ten
    // seconds. The value read afterwards may already be one step shorter, hence the 0.02 allowed
    // under the lower bound.
    goat->timethink = 0;
    frames(1);
    shortest = std::min(shortest, goat->timethink);
    longest = std::max(longest, goat->timethink);
  }
  EXPECT_GE(shortest, 1.0f - 0.02f);
  EXPECT_LE(longest, 10.0f);
  // A fixed interval would pass both bounds above; the spread over 40 draws shows that it varies.
  EXPECT_GT(longest - shortest, 4.0f);
  seconds(3.0);
  EXPECT_NEAR(o->position().y, 0.0f, 0.15f) << "landed on the ground";
  EXPECT_TRUE(goat->isGrounded);
}

TEST_F(Movers, CorpseLiesThenSinksAtAUnitASecond) {
  auto o = w().createObject("Corpse");
  o->addComponent<EnemyDeath>()->fallAfterSec = 2.0f;
  seconds(1.9);
  EXPECT_EQ(o->position().y, 0.0f);
  // Four seconds in total, less the two lying still, leave two seconds of sinking at one unit a
  // second.
  seconds(2.1);
  EXPECT_NEAR(o->position().y, -2.0f, 0.2f);
}

TEST_F(Movers, HazardHitsThePlayerForFiveHundred) {
  auto damage = gp().player->addComponent<DamageManager>();
  frames(1);
  w().createObject("Hazard")->addComponent<HurtPlayer>()->Damage();
  // The hit is subtracted whole, to -400; health is not clamped at zero.
  EXPECT_EQ(damage->hp, 100 - 500);
}

TEST_F(Movers, DeathCameraUsesAStuckPoseWithinTwentyUnitsAndEndsTheMission) {
  for (float d : {19.9f, 20.1f}) {
    SCOPED_TRACE(d);
    auto stuck = w().createObject("StuckPose");
    stuck->setTag("Stuck");
    // The sphere's radius is 0.5, so its near surface lies exactly d from the ragdoll at the
    // origin. For 19.9 the centre is at 20.4, already beyond twenty, yet the pose must be used:
    // the surface counts, not the centre.
    stuck->setPosition({d + 0.5f, 0, 0});
    stuck->addComponent<engine::SphereCollider>()->setRadius(0.5f);
    auto pose = w().createObject("Pose", stuck);
    pose->setActive(false);
    auto ragdoll = w().createObject("Ragdoll");
    auto own = w().createObject("Body", ragdoll);
    auto camera = w().createObject("DeathCamera", ragdoll);
    auto look = camera->addComponent<CameraLookAt>();
    auto death = ragdoll->addComponent<PlayerDeath>();
    death->hunterRagdoll = own;
    death->deathCamera = camera;
    frames(2);
    const bool used = d < 20.0f;
    EXPECT_EQ(pose->activeSelf(), used);
    EXPECT_EQ(own->activeSelf(), !used);
    EXPECT_EQ(look->target.get() == pose.get(), used);
    // Both objects must be gone before the next pass, or the pose at 19.9 would still be in reach
    // when 20.1 is tried.
    w().destroy(stuck);
    w().destroy(ragdoll);
    frames(1);
  }
  // This ragdoll has neither body nor camera assigned, so ending the mission must not depend on
  // them.
  w().createObject("Ragdoll")->addComponent<PlayerDeath>();
  seconds(3.1);
  EXPECT_TRUE(GameOver::levelfail) << "the Campaign mission ends as failed 3 seconds later";
}

}  // namespace
