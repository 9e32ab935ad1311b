// Scene props: the vehicle stop zone, timed hiding and showing, rotation and look-at helpers, the
// animator starter and the effect shown on a key.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider.h"
#include "game/characters/civilian_ai.h"
#include "game/mission/zone_body.h"
#include "engine/anim/animator.h"
#include "game/props/animated_sway.h"
#include "game/props/camera_look_at.h"
#include "game/props/destroy_object.h"
#include "game/props/disable_object_c.h"
#include "game/props/enable_disable_after_seconds.h"
#include "game/props/jeep_stopper.h"
#include "game/props/play_anim_on_key_up.h"
#include "game/props/random_animation.h"
#include "game/props/rotate.h"
#include "kit/spinner.h"
#include "support/world_fixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

// Builds the small scenes for the vehicle tests. A vehicle is a tagged body with a collider, a
// driver that holds the speed and a spinning wheel below it; the stop zone must be told about that
// wheel through its tyres list. The Ref handles turn false once their object is destroyed, which
// is how the tests see a removal.
class Props : public testing_support::WorldFixture {
 protected:
  struct Vehicle {
    Ref<GameObject> object;
    Ref<CivilianAI> driver;
    Ref<kit::Spinner> wheel;
  };
  Vehicle vehicle(const std::string& tag, float speed, Vec3 at) {
    auto o = w().createObject("Jeep");
    o->setTag(tag);
    o->setPosition(at);
    o->addComponent<engine::BoxCollider>()->setSize({2, 1.5f, 4});
    auto driver = o->addComponent<CivilianAI>();
    driver->speed = speed;
    auto wheel = w().createObject("Wheel", o)->addComponent<kit::Spinner>(Vec3{720, 0, 0});
    return {o, driver, wheel};
  }
  // The zone stands where a new object is created, without being moved, so vehicles placed at the
  // origin begin inside it and one at x = 40 is outside.
  Ref<JeepStopper> stopper(const Vehicle& v) {
    auto z = w().createObject("StopZone");
    zones::makeZoneVolume(*z, {6, 3, 6});
    auto s = z->addComponent<JeepStopper>();
    s->tyres.push_back(v.wheel->gameObject());
    return s;
  }
};

// A braking vehicle loses 10 every half second; it stands once its speed is 0 or less at a step,
// and one still moving after ten steps keeps what is left.
struct BrakeCase {
  const char* label;
  float speed;
  std::vector<float> afterSteps;  // speed after each half second
  bool stops;
};

// Runs the same braking sequence for a vehicle that comes to a stand and for one that is too fast
// to be stopped.
class Braking : public Props, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(Braking, LowersSpeedInStepsUntilStoppedOrGivenUp) {
  const BrakeCase& c = GetParam();
  auto v = vehicle("civilian", c.speed, {0, 0, 0});
  auto s = stopper(v);
  // Lets the zone notice the vehicle already standing in it; the flag checked next shows that
  // braking has begun before time is measured.
  frames(2);
  ASSERT_TRUE(s->tyreRotationStop);
  for (std::size_t i = 0; i < c.afterSteps.size(); ++i) {
    seconds(0.5);
    EXPECT_FLOAT_EQ(v.driver->speed, c.afterSteps[i]) << "step " << i + 1;
  }
  // Passes one more step, because the decision comes a step after the last listed speed. From 25
  // the speed is -5 after 1.5 seconds, and the vehicle is found standing at 2 seconds. From 200
  // the ten steps are used up at 100.
  seconds(0.55);
  // After a stop the driver is disabled and the stopper is gone. When it gives up, both remain and
  // the vehicle drives on with the speed it has left.
  EXPECT_EQ(v.driver->enabled(), !c.stops);
  EXPECT_EQ(static_cast<bool>(s), !c.stops);
  EXPECT_LT(v.wheel->speed.x, 720.0f) << "the wheels run down while it brakes";
}

// The labels become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(, Braking,
                         ::testing::Values(BrakeCase{"From25StopsAtTwoSeconds", 25, {15, 5, -5}, true},
                                           BrakeCase{"From200GivesUpAt100", 200, {190, 180, 170, 160, 150, 140, 130, 120, 110, 100}, false}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(Props, StopZoneSwapsForTheParkedModelAndIgnoresOtherBodies) {
  auto v = vehicle("civilian", 30, {0, 0, 0});
  auto parked = w().createObject("ParkedJeep");
  parked->setActive(false);
  auto s = stopper(v);
  s->replaceOnStop = true;
  s->ReplacementModel = parked;
  auto soldier = vehicle("Enemy", 30, {0, 0, 0});
  // Takes the civilian vehicle out of the zone first, so that the soldier's is the only body
  // inside while the tag check is tested.
  v.object->setPosition({40, 0, 0});
  frames(2);
  EXPECT_TRUE(s) << "a body without the civilian tag passes untouched";
  EXPECT_FLOAT_EQ(soldier.driver->speed, 30);
  // An off-centre spot, so the position check below can tell the vehicle's place from the zone's
  // own at the origin.
  v.object->setPosition({0.5f, 0, 1});
  frames(2);
  EXPECT_TRUE(parked->activeSelf());
  EXPECT_NEAR(parked->position().x, 0.5f, 1e-4f);
  EXPECT_FALSE(v.object);
  EXPECT_FALSE(s);
}

TEST_F(Props, ShowingTwiceHidesFourSecondsAfterEachShowing) {
  auto o = w().createObject("Flash");
  o->addComponent<DisableObjectC>();
  seconds(2);
  o->setActive(false);
  o->setActive(true);  // shown again at 2 s: a second hide is due at 6 s
  seconds(2.1);
  EXPECT_FALSE(o->activeSelf()) << "the first showing's hide at 4 s";
  o->setActive(true);  // at 4.1 s: the hide scheduled at 2 s still comes at 6 s
  // The clock now stands at 6.05 seconds. The showing at 4.1 would hide the object only at 8.1, so
  // being hidden here is the work of the hide set at 2 seconds.
  seconds(1.95);
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(Props, TimedSwitchAndDestroy) {
  auto a = w().createObject("A");
  a->setActive(false);
  auto b = w().createObject("B");
  auto holder = w().createObject("Switch");
  auto sw = holder->addComponent<EnableDisableAfterSeconds>();
  sw->time = 1.5f;
  sw->enableObjects.push_back(a);
  sw->disableObjects.push_back(b);
  auto gone = w().createObject("Gone");
  gone->addComponent<DestroyObject>(2.0f);
  // The checks fall at 1.4, 1.6 and 2.1 seconds, just before and after the switch at 1.5 and after
  // the removal at 2. The object to be destroyed must still exist at 1.6, so the two timers are
  // seen to run separately.
  seconds(1.4);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf());
  seconds(0.2);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_TRUE(gone);
  seconds(0.5);
  EXPECT_FALSE(gone);
}

TEST_F(Props, RotateTurnsPerFrameAfterOneSecond) {
  auto fan = w().createObject("Fan");
  fan->addComponent<rotate>(2.0f);
  // Passes the initial delay, so that the direction taken next is measured at the start of the
  // turning.
  seconds(1.0);
  const Vec3 before = fan->up();
  frames(30);  // half a second at 60 frames per second
  // The dot product of two unit vectors can come out slightly above 1 through rounding, and acos
  // would then give NaN; the clamp prevents that. Thirty frames of 2 degrees make 60, and the
  // tolerance of 2.5 leaves room for one frame more or less.
  const float turned = std::acos(std::clamp(engine::dot(before, fan->up()), -1.0f, 1.0f)) * engine::kRad2Deg;
  EXPECT_NEAR(turned, 60.0f, 2.5f) << "2 degrees per frame is 120 per second at 60 fps";
}

TEST_F(Props, LookAtFollowsItsTargetAndIdlesWithoutOne) {
  auto lamp = w().createObject("Lamp");
  auto look = lamp->addComponent<CameraLookAt>();
  // With no target set, a frame must leave the lamp facing along z as it was created. The target
  // placed on the x axis later asks for a quarter turn, so the two results cannot be confused.
  frames(1);
  EXPECT_NEAR(lamp->forward().z, 1.0f, 1e-5f);
  auto target = w().createObject("Target");
  target->setPosition({10, 0, 0});
  look->target = target;
  frames(1);
  EXPECT_NEAR(lamp->forward().x, 1.0f, 1e-4f);
}

TEST_F(Props, RandomAnimationPlaysItsStateEachTimeTheObjectIsShown) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->addState("Rest", 1.0f, true).addState("Wave", 1.0f, true);
  controller->defaultState = "Rest";
  auto flag = w().createObject("Flag");
  auto animator = flag->addComponent<engine::Animator>(engine::AnimatorControllerPtr(controller));
  auto cloth = w().createObject("Cloth", flag);
  auto sway = flag->addComponent<AnimatedSway>();
  sway->animator = animator;
  sway->part = cloth;
  sway->state = "Wave";
  sway->amplitude = {0, 20, 0};
  flag->addComponent<RandomAnimation>("Wave");
  frames(1);
  EXPECT_EQ(animator->currentStateName(), "Wave");
  frames(15);  // a quarter of the one-second loop: the cloth at its widest swing
  EXPECT_NEAR(cloth->localEulerAngles().y, 20.0f, 1.5f);

  animator->play("Rest");
  frames(1);
  EXPECT_NEAR(cloth->localEulerAngles().y, 0.0f, 1e-3f) << "at rest outside its state";
  // Hiding and showing is checked without a frame in between, so the state has to be played as
  // part of the activation and not at a later update.
  flag->setActive(false);
  flag->setActive(true);
  EXPECT_EQ(animator->currentStateName(), "Wave") << "shown again: played again";

  // A state the animator lacks leaves it where it is; an object without one is left alone.
  auto other = w().createObject("Other");
  auto plain = other->addComponent<engine::Animator>(engine::AnimatorControllerPtr(controller));
  other->addComponent<RandomAnimation>("Gallop");
  // Has no Animator beside it. The component must get through its start and a frame with a null
  // animator.
  auto bare = w().createObject("Bare")->addComponent<RandomAnimation>("Wave");
  frames(1);
  EXPECT_EQ(plain->currentStateName(), "Rest");
  EXPECT_FALSE(bare->animator);
}

TEST_F(Props, KeyUpShowsTheEffectUntilItHasRunOut) {
  auto effect = w().createObject("DoorOpen");
  auto timer = w().createObject("DoorSwing");
  // The timer object stands for the effect's running time: it hides itself 2 seconds after being
  // shown, and PlayAnimOnKeyUp takes that as the sign to hide the effect. It starts hidden, so its
  // time does not run before the key comes up.
  timer->addComponent<DisableObjectC>()->duration = 2.0f;
  effect->setActive(false);
  timer->setActive(false);
  auto key = w().createObject("Door")->addComponent<PlayAnimOnKeyUp>();
  key->mainProjectile = effect;
  key->mainParticleSystem = timer;
  w().input().setButton("Space", true);
  frames(3);
  EXPECT_FALSE(effect->activeSelf()) << "held: nothing yet";
  w().input().setButton("Space", false);
  frames(1);
  EXPECT_TRUE(effect->activeSelf()) << "shown when the key comes up";
  // Together with the frame before it this stays just under the 2 seconds; the next 0.2 seconds
  // pass the limit.
  seconds(1.9);
  EXPECT_TRUE(effect->activeSelf()) << "its effect still runs";
  seconds(0.2);
  EXPECT_FALSE(timer->activeSelf());
  EXPECT_FALSE(effect->activeSelf()) << "hidden once the effect has run out";

  // Without an effect to wait for, anything shown is hidden again at once.
  key->mainParticleSystem = nullptr;
  // Shown by hand, without the key, so the next frame tests the hiding alone.
  effect->setActive(true);
  frames(1);
  EXPECT_FALSE(effect->activeSelf());
}

}  // namespace
