// Soldiers: the once-a-second search and its range, attacking and the alarm band, fleeing, the
// flinch, and freezing; and the shooting enemy's first-shot rule, distances, rate and spread.
// Driven through the engine in the smallest gameplay scene with physics.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "game/characters/enemy_advanced.h"
#include "game/characters/enemy_ai.h"
#include "game/combat/damage_manager.h"
#include "support/character_world.h"

namespace {

using engine::Vec3;

// Shared by soldier() and shooter(), so one controller declares the states and parameters for both
// kinds of enemy.
engine::AnimatorControllerPtr movementController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->addParameter("movementX", engine::AnimatorParameterType::Float).addState("Stand", 1.0f, true).addState("attack", 0.5f);
  c->addParameter("State", engine::AnimatorParameterType::Int).addParameter("Shoot", engine::AnimatorParameterType::Trigger);
  return c;
}

class Soldiers : public CharacterWorld {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    enterWeightless(ModeSelection::Campaign);
  }

  // attacker picks the behaviour: true goes for the target, false runs to fleePoint. It is set
  // before a frame runs, so the first decision already follows it.
  engine::Ref<EnemyAI> soldier(Vec3 at, bool attacker = true) {
    auto o = w().createObject("Soldier");
    o->setTag("Enemy");
    o->setPosition(at);
    o->addComponent<engine::Animator>(movementController());
    auto rb = o->addComponent<engine::Rigidbody>();
    rb->setUseGravity(false);
    o->addComponent<DamageManager>();
    o->addComponent<engine::AudioSource>();
    auto ai = o->addComponent<EnemyAI>();
    ai->attacker = attacker;
    return ai;
  }
};

TEST_F(Soldiers, SearchRunsOnceASecondWithinTheDetectRange) {
  // The distances 19 and 21 sit on either side of the 20-unit range, and the untagged body is well
  // inside it, so only its tag can rule it out.
  struct Case {
    const char* tag;
    float distance;
    bool taken;
  } cases[] = {{"civilian", 15, true}, {"Vehicle", 19, true}, {"civilian", 21, false}, {"Untagged", 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.distance));
    auto e = soldier({0, 0, 0});
    auto b = body(c.tag, {c.distance, 0, 0});
    // Just over a second, so at least one search has run.
    seconds(1.2);
    EXPECT_EQ(e->player.get() == b->gameObject().get(), c.taken);
    // Both are removed so that the next soldier cannot find a body left over from this case.
    w().destroy(e->gameObject());
    w().destroy(b->gameObject());
    frames(1);
  }
  // A body that walks into range is found at the next search, not at once.
  auto e = soldier({0, 0, 0});
  auto b = body("civilian", {40, 0, 0});
  // The search at about 1 second finds nothing, and the body moves between searches: two frames
  // later it is still unnoticed, and the next full second contains a search.
  seconds(1.5);
  b->go().setPosition({12, 0, 0});
  frames(2);
  EXPECT_FALSE(e->player);
  seconds(1.0);
  EXPECT_TRUE(e->player);
  EXPECT_EQ(e->reportMovementX(), 2) << "chasing between 10 and 20 units";
}

TEST_F(Soldiers, IgnoringThePlayerStillTakesACivilian) {
  auto e = soldier({0, 0, 0});
  e->ignorePlayer = true;
  auto player = body("Player", {3, 0, 0});
  seconds(1.5);
  EXPECT_FALSE(e->player);
  e->Alert(player->gameObject());
  EXPECT_FALSE(e->player) << "alerts pass it by too";
  // The civilian stands at 4 units, farther than the ignored player at 3, so the nearer player
  // must not hide it from the search.
  auto c = body("civilian", {0, 0, 4});
  seconds(1.1);
  EXPECT_EQ(e->player.get(), c->gameObject().get());
}

TEST_F(Soldiers, AttackerHitsForTenEveryTwoSecondsAndRaisesTheAlarmBetweenTenAndForty) {
  auto e = soldier({0, 0, 0});
  auto player = body("Player", {5, 0, 0});
  // Alert hands over the target without waiting for a search, which is why the first blow counts
  // from time 0.
  e->Alert(player->gameObject());
  gp().alarm = true;
  gp().DisableEnemyAlarm();
  seconds(4.1);
  // Three blows of 10 from a starting 5000 leave 4970; the wait of 4.1 seconds ends just after the
  // third.
  EXPECT_EQ(player->hp, 5000 - 30) << "blows at 0, 2 and 4 seconds";
  EXPECT_TRUE(e->rb->isKinematic()) << "an attack holds the body";

  // The distances lie just inside both ends of the band and just past its far end, so only 40.5
  // must leave the alarm hidden.
  for (float d : {10.5f, 39.5f, 40.5f}) {
    SCOPED_TRACE(d);
    player->go().setPosition({d, 0, 0});
    // Hides the alarm raised by the previous distance, so each pass shows whether this distance
    // raises it again.
    gp().DisableEnemyAlarm();
    gp().alarm = true;
    frames(2);
    EXPECT_EQ(shown(gp().uiContainer.alarmUI), d < 40.0f);
  }
}

TEST_F(Soldiers, RunnerFleesToItsPointAndStopsThereOrComplainsWithoutOne) {
  auto lost = soldier({0, 0, 0}, false);
  // The target is set directly because 50 units is beyond the range at which a search would find
  // it.
  lost->SetTarget(body("Player", {50, 0, 0})->gameObject());
  frames(3);
  int complaints = 0;
  for (const auto& l : w().log().lines()) complaints += l.text == "<color=blue> Assign the fleepoint to NPC </color>";
  EXPECT_GE(complaints, 3) << "every frame";

  auto runner = soldier({20, 0, 0}, false);
  runner->fleePoint = w().createObject("Flee");
  // The flee point is only 2 units away, close enough for the runner to have arrived within the
  // two frames below.
  runner->fleePoint->setPosition({22, 0, 0});
  frames(1);
  runner->SetTarget(body("Player", {60, 0, 0})->gameObject());
  frames(2);
  EXPECT_FALSE(runner->runner);
  EXPECT_EQ(runner->reportMovementX(), 0);
  EXPECT_EQ(runner->reportState(), "fled");
}

TEST_F(Soldiers, FlinchHoldsASecondAndWidensTheSearchOnlyOnce) {
  auto e = soldier({0, 0, 0});
  auto far = body("Player", {300, 0, 0});
  frames(2);
  e->Flinch({}, {});
  // The usual range of 20 grows by 1000, which takes in the player 300 units away. No frame runs
  // before the next check, so Flinch itself has to do the search.
  EXPECT_EQ(e->detectRange, 1020.0f);
  EXPECT_EQ(e->player.get(), far->gameObject().get()) << "the attacker is found at once, at any distance";
  EXPECT_EQ(e->reportMovementX(), 3);
  // The waits of 0.9 and then 0.2 seconds bracket the one-second hold: still flinching before it
  // ends, free just after.
  seconds(0.9);
  EXPECT_TRUE(e->flinching);
  EXPECT_EQ(e->reportState(), "flinching");
  EXPECT_EQ(e->reportMovementX(), 3) << "no movement decision while flinching";
  seconds(0.2);
  EXPECT_FALSE(e->flinching);
  e->Flinch({}, {});
  // A second widening would have given 2020.
  EXPECT_EQ(e->detectRange, 1020.0f) << "a second shot with a target does not widen it again";
}

TEST_F(Soldiers, FreezeStopsAgentAnimatorAndStepAndUnFreezeResumesThem) {
  auto e = soldier({0, 0, 0});
  auto agent = e->go().addComponent<engine::NavMeshAgent>();
  auto player = body("Player", {5, 0, 0});
  frames(1);
  // Called by hand because the agent was added after soldier() had built the soldier, and the
  // freeze below has to reach it.
  e->Initialize();
  e->Alert(player->gameObject());
  frames(2);
  // The attack must already have made the body kinematic, or the check after UnFreezeAll would
  // prove nothing.
  ASSERT_TRUE(e->rb->isKinematic());
  gp().FreezeAll();
  EXPECT_TRUE(agent->isStopped);
  EXPECT_FALSE(e->animator->enabled());
  EXPECT_FALSE(e->enabled());
  EXPECT_TRUE(e->reportFrozen());
  const int hp = player->hp;
  // Longer than the two seconds between blows, so a soldier still active would have struck by now.
  seconds(3.0);
  EXPECT_EQ(player->hp, hp) << "a frozen soldier does not attack";
  gp().UnFreezeAll();
  EXPECT_FALSE(agent->isStopped);
  EXPECT_TRUE(e->animator->enabled());
  EXPECT_FALSE(e->rb->isKinematic()) << "even after an attack made it kinematic";
  seconds(2.1);
  EXPECT_LT(player->hp, hp);
}

class Shooters : public Soldiers {
 protected:
  engine::Ref<EnemyAdvanced> shooter(Vec3 at) {
    auto o = w().createObject("Gunman");
    o->setTag("Enemy");
    o->setPosition(at);
    o->addComponent<engine::Animator>(movementController());
    o->addComponent<DamageManager>();
    auto gun = o->addComponent<EnemyAdvanced>();
    gun->canmove = true;
    return gun;
  }
  // The rounds fired so far, as their copies stand (they live 3 seconds).
  std::vector<engine::Ref<engine::GameObject>> rounds() {
    // The references are copied into a list of their own, so a caller can destroy rounds while
    // going through them.
    std::vector<engine::Ref<engine::GameObject>> out;
    for (const auto& o : w().objects())
      if (!o->destroyed() && o->name() == "Round(Copy)") out.emplace_back(o);
    return out;
  }
};

TEST_F(Shooters, TakeNoTargetBeforeTheFirstShotThenByTheDistances) {
  auto gun = shooter({0, 0, 0});
  auto player = body("Player", {0, 0, 1});
  seconds(1.0);
  EXPECT_FALSE(gun->Target) << "even within a unit";
  EXPECT_EQ(gun->shotsFired(), 0);
  gp().FirstFire = true;
  struct Case {
    float distance;
    const char* state;
  } cases[] = {{8, "attacking"}, {15, "chasing"}, {25, "holding"}, {31, "patrolling"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    player->go().setPosition({c.distance, 0, 0});
    gun->go().setPosition({0, 0, 0});
    // The old target and state are cleared so that each distance is judged afresh and not as a
    // continuation of the case before.
    gun->Target = {};
    gun->state = 0;
    gun->timethink = 100;
    frames(2);
    EXPECT_EQ(gun->reportState(), c.state);
  }
  gun->Rush = true;
  // Without Rush, 31 units was already enough to send the gunman back to patrolling.
  player->go().setPosition({500, 0, 0});
  frames(2);
  EXPECT_EQ(gun->reportState(), "chasing") << "a rusher keeps its target at any distance";
}

TEST_F(Shooters, FireEveryDelayAtRateOneAndAboutHalfTheFramesAtRateHalf) {
  auto gun = shooter({0, 0, 0});
  body("Player", {5, 0, 0});
  gp().FirstFire = true;
  // At one shot every 0.5 seconds, 5.05 seconds give about 10.
  seconds(5.05);
  EXPECT_NEAR(gun->shotsFired(), 10, 1) << "one every 0.5 s";

  gun->ShootRate = 0.5f;
  // With no delay each frame is a chance to fire, and a rate of one half gives about 300 shots in
  // 600 frames. The spread of such a count is about 12, so 45 either way leaves ample room for
  // luck.
  gun->ShootDelay = 0.0f;
  const int before = gun->shotsFired();
  frames(600);
  EXPECT_NEAR(gun->shotsFired() - before, 300, 45);
}

TEST_F(Shooters, EveryShotAimsOneUnitLowScatteredByTheSpread) {
  auto gun = shooter({0, 0, 0});
  // The template's name matters: its copies are called "Round(Copy)", which is what rounds() looks
  // for.
  auto round = w().createTemplate("Round");
  gun->Projectile = round;
  gun->ShootSpread = 50.0f;
  auto target = w().createObject("Player");
  target->setTag("Player");
  target->setPosition({0, 0, 20});
  // Raised above the 20 units to the target, so the gunman fires from where he stands instead of
  // chasing.
  gun->AttackDistance = 30;
  gp().FirstFire = true;
  double maxX = 0, maxY = 0;
  for (int i = 0; i < 40; ++i) {
    // Just over one shot delay, so each pass brings about one new round.
    frames(31);
    for (const auto& r : rounds()) {
      // The round leaves 1 unit above the feet towards a point 1 unit below the target's
      // origin: where it crosses the target's distance tells the scatter.
      const Vec3 f = r->forward();
      const Vec3 from = gun->go().position();
      // Stretches the direction until it spans the 20 units of z. Measured from the feet, a shot
      // without scatter ends at y -1, so adding 1 above leaves only the scatter.
      const float t = 20.0f / f.z;
      const Vec3 at = from + f * t;
      maxX = std::max(maxX, std::fabs(static_cast<double>(at.x)));
      maxY = std::max(maxY, std::fabs(static_cast<double>(at.y + 1.0f)));
      // Removed once measured, so the next pass does not count the same round again.
      w().destroy(r);
    }
  }
  EXPECT_GT(gun->shotsFired(), 30);
  // A spread of 50 allows half a unit to each side; the factor 1.05 leaves a small margin.
  EXPECT_LE(maxX, 0.5 * 1.05);
  EXPECT_LE(maxY, 0.5 * 1.05 + 0.03);
  EXPECT_GT(maxX, 0.3) << "the scatter is used";
}

}  // namespace
