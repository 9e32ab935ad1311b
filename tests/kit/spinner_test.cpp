/*
 * Checks that kit::Spinner turns its object about the object's own axes by a rate in degrees per
 * second, and that slowing it ends at rest.
 */
#include "kit/spinner.h"

#include "support/world_fixture.h"

namespace {

class SpinnerTest : public testing_support::WorldFixture {};

TEST_F(SpinnerTest, TurnsByItsRatePerSecondOfScaledTime) {
  auto wheel = w().createObject("Wheel");
  auto spin = wheel->addComponent<kit::Spinner>(engine::Vec3{90, 0, 0});
  frames(1);  // the first frame has no length yet
  const engine::Quat start = wheel->localRotation();
  seconds(0.5);
  // 90 degrees per second for half a second is 45; the tolerance is a third of one frame's 1.5
  // degrees.
  EXPECT_NEAR(engine::angle(start, wheel->localRotation()), 45.0f, 0.5f);

  w().time().timeScale = 0.0f;
  const engine::Quat paused = wheel->localRotation();
  seconds(1.0);
  EXPECT_NEAR(engine::angle(paused, wheel->localRotation()), 0.0f, 1e-3f);
  w().time().timeScale = 1.0f;

  // About its own axis: a tilted wheel keeps spinning about its tilted axle.
  spin->speed = {0, 0, 60};
  wheel->setLocalEulerAngles({0, 90, 0});
  // Spin about local z leaves the forward axis in place. Turning about the world's z instead would
  // swing this axle, which points sideways, by 30 degrees.
  const engine::Vec3 axle = wheel->forward();
  seconds(0.5);
  EXPECT_NEAR(engine::angle(axle, wheel->forward()), 0.0f, 0.1f);
}

TEST_F(SpinnerTest, SlowingTheXSpinStopsAtZeroRatherThanReversing) {
  auto spin = w().createObject("Wheel")->addComponent<kit::Spinner>(engine::Vec3{2.5f, 7, 0});
  // Steps of 1 from 2.5 pass below zero once, at -0.5; the next call sets 0 and further calls keep
  // it there. The y rate is untouched.
  const float expected[] = {1.5f, 0.5f, -0.5f, 0.0f, 0.0f};
  for (float e : expected) {
    spin->decreaseSpeedX(1.0f);
    EXPECT_FLOAT_EQ(spin->speed.x, e);
  }
  EXPECT_FLOAT_EQ(spin->speed.y, 7.0f);
}

}  // namespace
