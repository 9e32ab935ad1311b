// Deferred calls and step routines under time scale 0 and after destruction.
#include <gtest/gtest.h>

#include "support/world_fixture.h"

using namespace engine;

namespace {

// Checks when deferred calls, repeating calls, step routines and fixed steps run as scaled time
// passes, stops or is capped. Timed is the probe: Hit counts the deferred calls, and the routines
// raise ticks before each wait, so ticks tells how many loop passes have begun. The tests put a
// probe on a fresh object, let the fixture's seconds() or frames() drive the world, and then read
// the counters.
class Timed : public Behaviour {
 public:
  int calls = 0;
  int ticks = 0;
  std::vector<double> stamps;
  void Hit() { ++calls; stamps.push_back(world().time().time); }
  // The tick comes before the wait, so Count(3, 1.0f) ticks at 0, 1 and 2 seconds and then waits
  // once more before it ends.
  Routine Count(int n, float every) {
    for (int i = 0; i < n; ++i) {
      ++ticks;
      co_await WaitSeconds{every};
    }
  }
  Routine CountReal(int n, float every) {
    for (int i = 0; i < n; ++i) {
      ++ticks;
      co_await WaitRealSeconds{every};
    }
  }
  Routine Frames() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
};

using Scheduling = testing_support::WorldFixture;

TEST_F(Scheduling, DeferredCallWaitsForScaledTimeAndStopsWhilePaused) {
  auto t = w().createObject("t")->addComponent<Timed>();
  t->invoke(&Timed::Hit, 1.0f);
  seconds(0.9);
  EXPECT_EQ(t->calls, 0);
  // About 0.1 s of the delay is left here, so five paused seconds would fire the call if they
  // counted.
  w().time().timeScale = 0;
  seconds(5);
  EXPECT_EQ(t->calls, 0) << "paused time does not count";
  w().time().timeScale = 1;
  seconds(0.2);
  EXPECT_EQ(t->calls, 1);
}

TEST_F(Scheduling, RepeatingCallRepeatsUntilCancelled) {
  auto t = w().createObject("t")->addComponent<Timed>();
  t->invokeRepeating(&Timed::Hit, 0.5f, 1.0f);
  // 2.6 s lies between the third call, due at 2.5, and the fourth, due at 3.5.
  seconds(2.6);
  EXPECT_EQ(t->calls, 3);  // 0.5, 1.5, 2.5
  EXPECT_TRUE(t->isInvoking(&Timed::Hit));
  t->cancelInvoke(&Timed::Hit);
  seconds(2);
  EXPECT_EQ(t->calls, 3);
  EXPECT_FALSE(t->isInvoking(&Timed::Hit));
}

TEST_F(Scheduling, PendingCallsOfADestroyedBehaviourAreDropped) {
  auto t = w().createObject("t")->addComponent<Timed>();
  t->invoke(&Timed::Hit, 0.5f);
  w().destroy(t->gameObject());
  seconds(1);
  EXPECT_EQ(t->calls, 0);
}

TEST_F(Scheduling, RoutineRunsToFirstWaitAtOnceThenByScaledSeconds) {
  auto t = w().createObject("t")->addComponent<Timed>();
  // The body runs inside startRoutine up to its first co_await, so the first tick needs no frame.
  t->startRoutine(t->Count(3, 1.0f));
  EXPECT_EQ(t->ticks, 1);
  w().time().timeScale = 0;
  seconds(3);
  EXPECT_EQ(t->ticks, 1);
  w().time().timeScale = 1;
  seconds(1.05);
  EXPECT_EQ(t->ticks, 2);
  seconds(5);
  EXPECT_EQ(t->ticks, 3);
}

TEST_F(Scheduling, RealSecondsPassWhilePaused) {
  auto t = w().createObject("t")->addComponent<Timed>();
  w().time().timeScale = 0;
  t->startRoutine(t->CountReal(3, 1.0f));
  // Ticks fall at 0, 1 and 2 real seconds; the extra 0.05 gets past the third.
  seconds(2.05);
  EXPECT_EQ(t->ticks, 3);
}

TEST_F(Scheduling, ZeroSecondWaitResumesNextFrameEvenWhilePaused) {
  auto t = w().createObject("t")->addComponent<Timed>();
  w().time().timeScale = 0;
  t->startRoutine(t->Count(2, 0.0f));
  EXPECT_EQ(t->ticks, 1);
  frames(1);
  EXPECT_EQ(t->ticks, 2);
}

TEST_F(Scheduling, RoutineEndsWhenItsObjectIsDeactivatedOrDestroyed) {
  auto t = w().createObject("t")->addComponent<Timed>();
  t->startRoutine(t->Frames());
  // One tick at the start and one for each frame make 3.
  frames(2);
  EXPECT_EQ(t->ticks, 3);
  t->go().setActive(false);
  t->go().setActive(true);
  frames(3);
  EXPECT_EQ(t->ticks, 3) << "reactivation does not resume an ended routine";
  // The fourth tick is this routine's first pass, run at the start; the destroy comes before a
  // frame could add a fifth.
  t->startRoutine(t->Frames());
  w().destroy(t->gameObject());
  frames(3);
  EXPECT_EQ(t->ticks, 4);
}

TEST_F(Scheduling, PhysicsStepsFollowScaledTimeWithChangeableStep) {
  struct Stepper : Behaviour {
    int steps = 0;
    void fixedUpdate() override { ++steps; }
  };
  auto s = w().createObject("s")->addComponent<Stepper>();
  frames(1, 0.1f);  // start runs, then 5 steps of 0.02 s
  EXPECT_EQ(s->steps, 5);
  // 0.1 s now holds two steps of 0.05 s, which takes the count from 5 to 7.
  w().time().fixedDeltaTime = 0.05f;
  frames(1, 0.1f);
  EXPECT_EQ(s->steps, 7);
  w().time().timeScale = 0;
  frames(10, 0.1f);
  EXPECT_EQ(s->steps, 7);
  w().time().timeScale = 1;
  // Uncapped, 5 s would be 100 steps of 0.05 s; the bound allows 7.
  frames(1, 5.0f);  // a long frame is capped
  EXPECT_LE(s->steps, 7 + 7);
}

}  // namespace
