// The scripted leap: a straight run, the leap after `moveForTime`, and a struck "Hunter" swapped
// for the prepared body, the leaper gone 4 seconds later.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/characters/shark_jumpe.h"
#include "support/world_fixture.h"

namespace {

class Leap : public testing_support::WorldFixture {};

TEST_F(Leap, LeapsAfterTwoSecondsAndReplacesTheStruckHunter) {
  engine::PhysicsWorld::of(w()).setGravity({0, 0, 0});
  auto hunter = w().createObject("Hunter");
  hunter->setPosition({0, 1, 24});
  // The box spans y from -2 to 4, tall enough to be struck by a leaper that is climbing.
  hunter->addComponent<engine::BoxCollider>()->setSize({4, 6, 1});
  auto replacement = w().createObject("HunterBody");
  // Hidden at first, so that finding it active later shows the swap took place.
  replacement->setActive(false);

  auto leaper = w().createObject("Leaper");
  leaper->setPosition({0, 1, 0});
  leaper->addComponent<engine::SphereCollider>()->setIsTrigger(true);
  leaper->addComponent<engine::Rigidbody>()->setUseGravity(false);
  auto jump = leaper->addComponent<SharkJumpe>();
  jump->hunterBody = replacement;

  // 1.9 s of running gives 13.68 units; this check and the next one at 2.1 s bracket the leap at 2
  // s.
  seconds(1.9);
  EXPECT_FALSE(jump->allowJump);
  EXPECT_NEAR(leaper->position().z, 1.9f * 7.2f, 0.5f) << "7.2 units a second before the leap";
  seconds(0.2);
  EXPECT_TRUE(jump->allowJump);
  EXPECT_FLOAT_EQ(jump->runSpeed, 24.0f);
  seconds(0.3);
  EXPECT_GT(leaper->position().y, 1.2f) << "nose up";

  double struckAt = -1;
  // The hunter's reference turns false once it is destroyed, which marks the strike. The limit of
  // 120 frames keeps a leap that misses from looping for ever.
  for (int f = 0; f < 120 && struckAt < 0; ++f) {
    frames(1);
    if (!hunter) struckAt = w().time().time;
  }
  ASSERT_GE(struckAt, 0) << "the leap reaches the hunter";
  EXPECT_TRUE(replacement->activeSelf());
  // The checks at 3.9 s and 4.1 s after the strike bracket the four seconds.
  seconds(3.9);
  EXPECT_TRUE(leaper);
  seconds(0.2);
  EXPECT_FALSE(leaper) << "gone 4 s after the strike";
}

}  // namespace
