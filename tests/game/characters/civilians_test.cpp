// Bystanders and background life: route walks with pauses, the flight after the first shot,
// freezing through the registry, the walker spawner and its limits, the mine, and the player's
// pain and hit-direction feedback.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/ui/image.h"
#include "game/characters/civilian_ai.h"
#include "game/characters/civilian_controller.h"
#include "game/characters/generate_points.h"
#include "game/characters/npc_pool_manager.h"
#include "game/characters/patrol_behavior.h"
#include "game/characters/walk_handle.h"
#include "game/combat/damage_manager.h"
#include "game/combat/mine_controller.h"
#include "game/core/global.h"
#include "game/core/gameplay_test_scene.h"
#include "game/player/damage_indicator.h"
#include "game/player/pain_fade.h"

namespace {

using engine::Vec3;

// The tests read IsRun back with getBool to tell standing from running, so the controller has to
// declare it.
engine::AnimatorControllerPtr walkerController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->addParameter("IsRun", engine::AnimatorParameterType::Bool).addParameter("movementX", engine::AnimatorParameterType::Float);
  c->addState("Stand", 1.0f, true);
  return c;
}

class Bystanders : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    // These flags are static and survive from test to test, so each test starts by putting them
    // into a known state.
    Global::isGameOver = Global::isPause = Global::isSuccess = false;
    Global::genObjs = true;
    enter(ModeSelection::Campaign);
    w().time().timeScale = 1.0f;
    // Without gravity a body keeps the height a test gives it, and only walking or setPosition
    // moves it.
    engine::PhysicsWorld::of(w()).setGravity({0, 0, 0});
    // The registry exists before any walker is made, since FreezeAll has to reach the walkers that
    // come later.
    registry = w().createObject("NPCPoolManager")->addComponent<NPCPoolManager>();
  }
  void TearDown() override {
    // The mine test ends with this flag set, and it would otherwise leak into suites that do not
    // reset it.
    Global::isGameOver = false;
    GameplayTest::TearDown();
  }

  // Makes one object per position, in order. The walkers hold the objects and not their
  // coordinates, which is what lets a test move or destroy a point in mid-walk.
  engine::RefList<engine::GameObject> route(std::initializer_list<Vec3> points) {
    engine::RefList<engine::GameObject> out;
    for (Vec3 p : points) {
      auto o = w().createObject("Point");
      o->setPosition(p);
      out.push_back(o);
    }
    return out;
  }

  // The route and animator are filled in before a frame runs, so the walk starts from the origin
  // with both known. A civilian also gets the CivilianAI, whose reportState() and reportFrozen()
  // the tests read.
  engine::Ref<PatrolBehavior> walker(std::initializer_list<Vec3> points, bool civilian = true) {
    auto o = w().createObject("Walker");
    o->setTag(civilian ? "civilian" : "Untagged");
    o->addComponent<engine::Animator>(walkerController());
    o->addComponent<DamageManager>();
    if (civilian) o->addComponent<CivilianAI>();
    auto p = o->addComponent<PatrolBehavior>();
    p->walkPoints = route(points);
    p->animator = o->getComponent<engine::Animator>();
    return p;
  }

  engine::Ref<NPCPoolManager> registry;
};

TEST_F(Bystanders, RouteWalkerPausesTwoToFiveSecondsAtEachPointAndMayStopAtTheLast) {
  auto p = walker({{0, 0, 3}, {0, 0, 6}});
  p->stopOnLastPoint = true;
  frames(1);
  // Walk to point 0 at 1 unit a second (arrives within a unit of it), then wait there.
  seconds(2.1);
  // Point 0 is 3 units away and counts as reached from 1 unit off, so the walker arrives after 2
  // units, at about 2 seconds; 2.1 seconds lands just inside the pause.
  ASSERT_EQ(p->patrolBehaviorState, PatrolBehavior::PatrolBehaviorState::WaitingForNextMove);
  EXPECT_GE(p->timeToWaitBeforeNextMove, 2.0f - 0.05f);
  EXPECT_LE(p->timeToWaitBeforeNextMove, 5.0f);
  EXPECT_FALSE(p->animator->getBool("IsRun"));
  const Vec3 at = p->go().position();
  // This ends about 4 seconds in, the earliest moment a pause of two seconds begun at about 2
  // seconds could be over.
  seconds(1.9);
  EXPECT_EQ(p->go().position().z, at.z) << "standing for at least 2 seconds";
  // Long enough for the longest draw: up to 3 more seconds of pause, 3 seconds of walking and a
  // further pause of 5 seconds make 11.
  seconds(20.0);
  EXPECT_FALSE(p->enabled()) << "the route ended at its last point";
  EXPECT_EQ(p->patrolBehaviorState, PatrolBehavior::PatrolBehaviorState::WaitingForNextMove);
  // The last point is at 6 and is reached from 1 unit away, so the walker stops near 5.
  EXPECT_NEAR(p->go().position().z, 5.0f, 0.1f);
}

// Both route walks read their point where it is each frame: a point that moves is followed, and
// one that is destroyed leaves the walker heading for where it stands.
TEST_F(Bystanders, RouteWalksFollowAMovedPointAndHoldWhenItIsGone) {
  auto p = walker({{0, 0, 10}});
  auto animal = w().createObject("Animal")->addComponent<WalkHandle>();
  animal->patrolPoints = route({{5, 0, 10}});
  frames(2);
  ASSERT_EQ(p->patrolBehaviorState, PatrolBehavior::PatrolBehaviorState::MovingToNextPatrolPoint);
  EXPECT_EQ(p->GetCurrentDestination(), (Vec3{0, 0, 10}));
  EXPECT_EQ(animal->GetCurrentDestination(), (Vec3{5, 0, 10}));
  // The two points go to opposite sides of x, so a walk that kept its old heading or took the
  // other's point would fail.
  p->walkPoints[0]->setPosition({10, 0, 0});
  animal->patrolPoints[0]->setPosition({-10, 0, 0});
  frames(1);
  EXPECT_EQ(p->GetCurrentDestination(), (Vec3{10, 0, 0}));
  EXPECT_EQ(animal->GetCurrentDestination(), (Vec3{-10, 0, 0}));
  EXPECT_GT(p->go().position().x, 0.0f) << "turned to the point's new place";
  w().destroy(p->walkPoints[0]);
  w().destroy(animal->patrolPoints[0]);
  frames(1);
  EXPECT_EQ(p->GetCurrentDestination(), p->go().position());
  EXPECT_EQ(animal->GetCurrentDestination(), animal->go().position());
}

TEST_F(Bystanders, RouteWalkerClimbsStraightTowardsAPointAbove) {
  auto p = walker({{0, 4, 4}});
  frames(1);
  seconds(1.0);
  const Vec3 at = p->go().position();
  // The point {0, 4, 4} lies on a 45-degree line, so y and z grow together; one unit of walking
  // adds about 0.7 to each, which is above the 0.5 asked for below.
  EXPECT_NEAR(at.y, at.z, 0.05f) << "tilted up the line to the point";
  EXPECT_GT(at.y, 0.5f);
}

TEST_F(Bystanders, CivilianRunsItsRouteAfterTheFirstShot) {
  // The points are 50 units away so that no arrival or pause interrupts the few seconds measured
  // here.
  auto p = walker({{0, 0, 50}, {0, 0, -50}});
  auto controller = p->go().addComponent<CivilianController>();
  // The controller is handed the same patrol and animator that the checks read, so its effect
  // shows up in them.
  controller->patrolBehavior = p;
  controller->animator = p->animator;
  seconds(1.0);
  EXPECT_EQ(p->patrolWalkSpeed, 1.0f);
  EXPECT_EQ(p->go().getComponent<CivilianAI>()->reportState(), "walking");
  gp().FirstFire = true;
  frames(2);
  EXPECT_EQ(p->patrolWalkSpeed, 2.0f);
  EXPECT_TRUE(p->animator->getBool("IsRun"));
  EXPECT_EQ(p->go().getComponent<CivilianAI>()->reportState(), "fleeing");
  // Measured only once the run has begun. The walker gains 2 units of z in the next second, so it
  // keeps heading for the same point at double speed instead of turning back.
  const float z = p->go().position().z;
  seconds(1.0);
  EXPECT_NEAR(p->go().position().z - z, 2.0f, 0.1f);
}

TEST_F(Bystanders, FreezingHoldsEveryWalkerSkipsTheDestroyedAndResumesTheRoute) {
  auto gone = walker({{0, 0, 50}});
  auto civilian = walker({{10, 0, 50}});
  auto animal = w().createObject("Antelope");
  auto walk = animal->addComponent<WalkHandle>();
  walk->patrolPoints = route({{0, 0, -50}});
  frames(2);
  // Destroyed after two frames of walking and before the freeze, so FreezeAll has to cope with a
  // walker that is already gone.
  w().destroy(gone->gameObject());
  frames(1);
  registry->FreezeAll();
  const Vec3 a = civilian->go().position(), b = animal->position();
  seconds(1.0);
  EXPECT_EQ(civilian->go().position().z, a.z);
  EXPECT_EQ(animal->position().z, b.z);
  EXPECT_TRUE(civilian->go().getComponent<CivilianAI>()->reportFrozen());
  EXPECT_TRUE(walk->reportFrozen());
  EXPECT_FALSE(civilian->animator->enabled());
  registry->UnFreezeAll();
  seconds(1.0);
  // The line to {10, 0, 50} is slanted, so one unit of walking adds about 0.98 to z; 0.9 leaves
  // room for the first frames.
  EXPECT_GT(civilian->go().position().z, a.z + 0.9f) << "walks on to the same point, not back to the start";
  EXPECT_LT(animal->position().z, b.z - 1.9f);
}

TEST_F(Bystanders, SpawnerKeepsToItsLimitsAndTheGameWideFlags) {
  auto templ = w().createTemplate("Walker");
  templ->addComponent<PatrolBehavior>();
  auto spawn = w().createObject("Spawn");
  auto gen = w().createObject("Spawner")->addComponent<GeneratePoints>();
  gen->objId = "market";
  gen->generateObjects.push_back(templ);
  // An ObjectRoot pairs a spawn place with a list of routes; here there is one route, made of one
  // point.
  ObjectRoot root;
  root.generatePoint = spawn;
  root.walkPoints.push_back({route({{0, 0, 10}})});
  gen->objectRoot.push_back(root);
  seconds(3.0);
  EXPECT_EQ(gen->totalObjs2Gen, 1) << "one at a time";
  // A report with another objId must not free a place, so the total stays at 1.
  gen->ObjDestroyed("elsewhere");
  seconds(1.1);
  EXPECT_EQ(gen->totalObjs2Gen, 1);
  // Four reports come in although only two more copies are allowed: the total goes from 1 to 3 and
  // the remaining reports must add nothing.
  for (int i = 0; i < 4; ++i) {
    gen->ObjDestroyed("market");
    seconds(1.1);
  }
  EXPECT_EQ(gen->totalObjs2Gen, 3) << "three in all";
  ASSERT_EQ(gen->spawned().size(), 3u);
  EXPECT_EQ(gen->spawned()[0]->getComponent<PatrolBehavior>()->walkPoints.size(), 1u);

  // Each flag is tried alone on a fresh spawner that could otherwise spawn, so each has to block
  // by itself.
  for (bool* flag : {&Global::isPause, &Global::isGameOver, &Global::isSuccess}) {
    auto blocked = w().createObject("Blocked")->addComponent<GeneratePoints>();
    blocked->generateObjects.push_back(templ);
    blocked->objectRoot.push_back(root);
    *flag = true;
    seconds(2.0);
    EXPECT_EQ(blocked->totalObjs2Gen, 0);
    *flag = false;
    // Removed before the next flag is tried, so an earlier spawner cannot run on beside the new
    // one.
    w().destroy(blocked->gameObject());
  }
}

TEST_F(Bystanders, MineBlowsUpTheFirstSoldierOnlyAndStopsTheSpawners) {
  auto mine = w().createObject("Mine");
  auto trigger = mine->addComponent<engine::BoxCollider>();
  trigger->setSize({2, 2, 2});
  trigger->setIsTrigger(true);
  mine->addComponent<MineController>();
  // The tag that matters sits on the root with the Rigidbody, while the collider is on a child
  // tagged Flesh. The mine touches the leg and has to find its way to the root to know who stepped
  // on it.
  auto walkerBody = [&](const char* tag, Vec3 at) {
    auto o = w().createObject(tag);
    o->setTag(tag);
    o->setPosition(at);
    auto leg = w().createObject("Leg", o);
    leg->setTag("Flesh");
    leg->addComponent<engine::BoxCollider>()->setSize({0.3f, 0.8f, 0.3f});
    auto rb = o->addComponent<engine::Rigidbody>();
    rb->setUseGravity(false);
    return o;
  };
  auto civilian = walkerBody("civilian", {0, 0, 5});
  frames(2);
  // The body starts 5 units off and is then put inside the box, which reaches 1 unit from its
  // centre, so the trigger sees a real entry.
  civilian->setPosition({0, 0, 0.5f});
  seconds(0.2);
  EXPECT_TRUE(civilian && mine) << "a civilian passes unharmed";
  EXPECT_FALSE(Global::isGameOver);
  auto soldier = walkerBody("Enemy", {0, 0, -5});
  frames(2);
  // At x 0.8 the leg spans 0.65 to 0.95, inside the trigger. The civilian is still standing in the
  // box, so the checks below also show that the blast spares him.
  soldier->setPosition({0.8f, 0, 0});
  seconds(0.2);
  EXPECT_FALSE(soldier) << "blown up";
  EXPECT_FALSE(mine);
  EXPECT_TRUE(civilian);
  // This is one of the flags that hold GeneratePoints back, as the spawner test shows.
  EXPECT_TRUE(Global::isGameOver);
}

TEST_F(Bystanders, PainFadeHoldsASecondThenFadesOverTwentyFramesWithoutRestarting) {
  auto picture = w().createObject("PainImage");
  auto image = picture->addComponent<engine::Image>();
  auto fader = picture->addComponent<PainFade>();
  frames(1);
  fader->StartFader();
  EXPECT_TRUE(fader->IsFading());
  seconds(0.5);
  fader->StartFader();  // a second blow half a second later
  // That is 0.99 seconds after the first blow, still within the hold. Had the second blow
  // restarted it, the hold would last until 1.5 seconds and the count below would be far too high.
  seconds(0.49);
  EXPECT_EQ(image->color.a, 1.0f);
  int frame = 0;
  // The cap of 100 frames makes a fade that does not end fail the check below instead of hanging
  // the test.
  while (fader->IsFading() && frame < 100) {
    frames(1);
    ++frame;
  }
  EXPECT_NEAR(frame, 21, 2) << "about 20 frames of fading after the first second";
  EXPECT_FALSE(image->enabled());
  // Alpha is back at 1 although the image is disabled, so the next blow starts from a full
  // picture.
  EXPECT_EQ(image->color.a, 1.0f);
  EXPECT_TRUE(fader->allowFade);
}

TEST_F(Bystanders, HitDirectionShowsOnlyTheMarkerOfItsCode) {
  auto holder = w().createObject("DamageIndicator");
  auto indicator = holder->addComponent<DamageIndicator>();
  engine::Ref<engine::GameObject> markers[4];
  for (auto& m : markers) {
    m = w().createObject("Marker", holder);
    m->setActive(false);
  }
  indicator->frontHit = markers[0];
  indicator->backHit = markers[1];
  indicator->rightHit = markers[2];
  indicator->leftHit = markers[3];
  frames(1);
  EXPECT_EQ(DamageIndicator::instance.get(), indicator.get());
  // Codes outside 1 to 4 are ignored and leave every marker hidden.
  for (int code : {0, 5, -1}) indicator->ShowDamageDirection(code);
  for (auto& m : markers) EXPECT_FALSE(m->activeSelf());
  // Codes count from 1 and the array from 0: 1 is front, 2 back, 3 right and 4 left, in the order
  // assigned above.
  for (int code = 1; code <= 4; ++code) {
    indicator->ShowDamageDirection(code);
    EXPECT_TRUE(markers[code - 1]->activeSelf()) << code;
  }
}

TEST(GlobalLinks, StoreLinksEndInThePackage) {
  // The market is static, so it is put back at the end. The checks use EXPECT, which carries on
  // after a failure; an ASSERT would return before the restore.
  const auto saved = Global::currentMarkeet;
  Global::currentMarkeet = Global::SAMSUNG;
  EXPECT_TRUE(Global::MarkeetLink().ends_with("?COUNTRY_CODE=PAK&appId=orlumbo.vantrel"));
  EXPECT_EQ(Global::MoreappsLink(), Global::MarkeetLink());
  Global::currentMarkeet = Global::GOOGLE_PLAY;
  EXPECT_TRUE(Global::MarkeetLink().ends_with("/store/apps/details?id=orlumbo.vantrel"));
  EXPECT_NE(Global::MoreappsLink(), Global::MarkeetLink());
  EXPECT_NE(Global::MoreappsLink().find("hl=en"), std::string::npos);
  Global::currentMarkeet = saved;
}

}  // namespace
