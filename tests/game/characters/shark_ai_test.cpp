// Predators: roaming, taking a target, the alarm band, bites, the leap, flinching and freezing,
// driven through the engine in the smallest gameplay scene with physics.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "game/characters/shark_ai.h"
#include "game/combat/damage_manager.h"
#include "support/character_world.h"

namespace {

using engine::Vec3;

class Predator : public CharacterWorld {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    enterWeightless(ModeSelection::Survival);
  }

  // Builds a predator whose fields are set before its first frame. The default run speed of 0
  // keeps an attacker where it was put, so the distances chosen in the alarm and bite tests hold
  // for the whole test; tests that need a chase or a moving leap pass a speed.
  engine::Ref<SharkAI> creature(Vec3 at, bool attacker = true, float runSpeed = 0.0f) {
    auto o = w().createObject("Shark");
    o->setTag("Enemy");
    o->setPosition(at);
    o->addComponent<engine::SphereCollider>()->setRadius(0.5f);
    auto rb = o->addComponent<engine::Rigidbody>();
    // No ground is built under the creatures, so gravity must not pull them off their height.
    rb->setUseGravity(false);
    o->addComponent<DamageManager>();
    o->addComponent<engine::AudioSource>();
    auto ai = o->addComponent<SharkAI>();
    ai->attacker = attacker;
    ai->walkSpeed = 5.0f;
    ai->runSpeed = runSpeed;
    ai->ignoreYAxis = true;
    return ai;
  }

  float yawOf(const SharkAI& s) { return s.go().eulerAngles().y; }
};

TEST_F(Predator, RoamerWalksAtItsFactorAndTakesANewLevelHeadingEverySixSeconds) {
  auto s = creature({0, 1, 0}, false);
  frames(2);
  EXPECT_TRUE(s->isIdle);
  const Vec3 from = s->go().position();
  seconds(2.0);
  // 0.6 * walkSpeed units per second at a 0.02 s step.
  EXPECT_NEAR(s->go().position().z - from.z, 2.0 * 0.6 * 5.0, 0.4);
  // Taken a little over 2 s in and compared a little over 6.2 s in, so the six-second change falls
  // between the two readings.
  const engine::Quat before = s->rot;
  seconds(4.2);
  EXPECT_FALSE(s->rot == before) << "a new heading after 6 s";
  const Vec3 e = s->rot.eulerAngles();
  // The remainder folds a pitch such as 359.9 to -0.1, so a level heading passes on either side of
  // zero.
  EXPECT_LT(std::fabs(std::remainder(e.x, 360.0f)), 1.0f) << "a ground predator never tilts";
  EXPECT_GE(e.y, 0.0f);
  EXPECT_LT(e.y, 180.0f);
  EXPECT_EQ(s->reportState(), "roaming");
}

TEST_F(Predator, RoamerTurnsToYaw180AtAnObstacleButNotAtThePlayer) {
  auto wall = w().createObject("Wall");
  wall->setPosition({0, 1, 5});
  // The near face stands at z = 4.5. At 3 units a second the roamer cannot touch it within three
  // frames, so it has to notice the wall ahead of it.
  wall->addComponent<engine::BoxCollider>()->setSize({10, 4, 1});
  auto s = creature({0, 1, 0}, false);
  frames(3);
  EXPECT_NEAR(std::remainder(s->rot.eulerAngles().y - 180.0f, 360.0f), 0.0f, 1.0f);

  // The same box, now tagged as the player, is put in front of a second roamer; only the tag
  // differs from the first half.
  wall->setTag("Player");
  auto t = creature({30, 1, 0}, false);
  wall->setPosition({30, 1, 5});
  frames(3);
  EXPECT_NEAR(std::remainder(t->rot.eulerAngles().y, 360.0f), 0.0f, 1.0f) << "the player is no obstacle";
}

TEST_F(Predator, AttackerTakesThePlayerOrACivilianInRangeNeverAVehicle) {
  struct Case {
    const char* tag;
    float distance;
    bool taken;
  } cases[] = {{"Player", 15, true}, {"civilian", 15, true}, {"Vehicle", 15, false}, {"Player", 25, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.distance));
    auto prey = body(c.tag, {c.distance, 1, 500});
    auto s = creature({0, 1, 500});
    // No target is handed over here, so the creature must find the prey by its own search within
    // this time.
    seconds(2.5);
    EXPECT_EQ(s->player == prey->gameObject(), c.taken);
    EXPECT_EQ(s->isRun, c.taken);
    // Prey left over from one case could be picked up by the next creature, so both go and a frame
    // is stepped.
    w().destroy(s->gameObject());
    w().destroy(prey->gameObject());
    frames(1);
  }
}

TEST_F(Predator, AlarmOnlyBetweenTheBiteRadiusAndTwentyFiveBeyond) {
  struct Case {
    float distance;
    // The distances lie half a unit either side of both edges: the bite radius of 10 and 10 + 25 =
    // 35.
    bool alarm;
  } cases[] = {{9.5f, false}, {10.5f, true}, {34.5f, true}, {35.5f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    gp().DisableEnemyAlarm();
    auto prey = body("Player", {c.distance, 1, 0});
    auto s = creature({0, 1, 0});
    // Far beyond every case, so the detection range cannot drop the target and the alarm band
    // alone decides.
    s->detectRange = 1000.0f;
    s->SetTarget(prey->gameObject());
    frames(2);
    // The flag reads the other way round: `alarm` is false while the alarm is raised.
    EXPECT_EQ(!gp().alarm, c.alarm);
    w().destroy(s->gameObject());
    w().destroy(prey->gameObject());
    frames(1);
  }
}

TEST_F(Predator, BitesEveryAttackDelayWhileTheTargetStaysClose) {
  auto prey = body("Player", {4, 1, 0});
  prey->IsPlayer = true;
  auto s = creature({0, 1, 0});
  s->attackDamage = 12;
  s->SetTarget(prey->gameObject());
  frames(1);
  EXPECT_EQ(prey->hp, 5000 - 12) << "the first bite at once";
  EXPECT_TRUE(s->isAttacking);
  EXPECT_TRUE(s->rb->isKinematic());
  // The next bite would fall at 6 s, so 4.5 s leaves exactly three, 36 points in all.
  seconds(4.5);
  EXPECT_EQ(prey->hp, 5000 - 3 * 12) << "bites at 0, 2 and 4 s";
  EXPECT_EQ(s->reportState(), "attacking");
}

TEST_F(Predator, LeapKillsWithinTheBiteRadiusAndTheCreatureIsGoneAfterFourPointSevenSeconds) {
  // Fifteen is outside the bite radius of 10 but within 10 + 10 = 20, so the creature has to leap
  // before it can hurt the prey.
  auto prey = body("Player", {0, 1, 15});
  auto s = creature({0, 1, 0}, true, 10.0f);
  s->jumpAttack = true;
  s->SetTarget(prey->gameObject());
  frames(1);
  ASSERT_TRUE(s->jumpInProcess) << "within attackDistance + 10";
  // Read after the frame that started the leap, and the reference for the kill and removal times
  // below.
  const double began = w().time().time;
  while (prey->hp > 0 && w().time().time - began < 3.0) frames(1);
  // An upper bound: one hit leaves 4000, and further hits before the wait ends are allowed.
  EXPECT_LE(prey->hp, 5000 - 1000) << "1000 damage once within attackDistance";
  EXPECT_GT(s->runSpeed, 15.0f) << "doubled by the leap";
  while (w().time().time - began < 4.6) frames(1);
  EXPECT_TRUE(s->gameObject());
  while (w().time().time - began < 4.8) frames(1);
  EXPECT_FALSE(s->gameObject()) << "destroyed 4.7 s after the leap began";
}

TEST_F(Predator, NoLeapWithoutTheAlarm) {
  auto prey = body("Player", {0, 1, 15});
  auto s = creature({0, 1, 0});
  s->jumpAttack = true;
  // Must be off before the first frame, since a leap at this distance otherwise starts at once.
  s->alarmPlayer = false;
  s->SetTarget(prey->gameObject());
  seconds(1.0);
  EXPECT_FALSE(s->jumpInProcess);
}

TEST_F(Predator, ShotLurkerFlinchesForASecondAndFindsAFarPlayer) {
  auto prey = body("Player", {0, 1, 400});
  auto s = creature({0, 1, 0});
  seconds(1.5);
  EXPECT_FALSE(s->player) << "out of range";
  s->Flinch({}, {});
  EXPECT_TRUE(s->flinching);
  EXPECT_EQ(s->reportMovementX(), 3);
  // No frame has run since Flinch(), so the target must be taken inside the call itself.
  EXPECT_TRUE(s->player == prey->gameObject()) << "the shot widens its search by 1000";
  seconds(0.9);
  EXPECT_TRUE(s->flinching);
  seconds(0.2);
  EXPECT_FALSE(s->flinching);
}

TEST_F(Predator, FreezeHoldsTheChaseAndUnfreezeLetsItGoOn) {
  // Beyond the bite radius of 10, so the creature is still running when it is frozen half a second
  // later.
  auto prey = body("Player", {0, 1, 18});
  auto s = creature({0, 1, 0}, true, 10.0f);
  s->SetTarget(prey->gameObject());
  seconds(0.5);
  gp().FreezeAll();
  EXPECT_TRUE(s->frozen());
  const Vec3 held = s->go().position();
  seconds(1.0);
  // Exact equality, so even a slight drift from leftover velocity would fail.
  EXPECT_EQ(s->go().position(), held);
  gp().UnFreezeAll();
  seconds(0.5);
  EXPECT_FALSE(s->frozen());
  EXPECT_GT(s->go().position().z, held.z + 1.0f);
}

}  // namespace
