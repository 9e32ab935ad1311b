// Euler/quaternion conventions (Y up, Z forward, left-handed; Z then X then Y), look-at, random ranges.
#include <gtest/gtest.h>

#include "engine/math.h"
#include "engine/random.h"

using namespace engine;

namespace {

// Compares each component on its own, so a failure names the axis.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct EulerCase {
  Vec3 euler;
  Vec3 in;
  Vec3 out;
};

// The last row traced: a roll of 90 turns right to up, a pitch of 90 turns up to forward, and a
// yaw of 90 turns forward to right, {1, 0, 0}. Another order of the three would end elsewhere.
TEST(Math, EulerRotationsFollowTheLeftHandedConvention) {
  const EulerCase cases[] = {
      {{0, 90, 0}, Vec3::forward(), Vec3::right()},  // yaw right
      {{90, 0, 0}, Vec3::forward(), Vec3::down()},   // pitch down
      {{0, 0, 90}, Vec3::right(), Vec3::up()},       // roll
      {{0, -90, 0}, Vec3::forward(), Vec3::left()},
      // Z first, then X, then Y: roll right onto up, pitch it back, yaw it.
      {{90, 90, 90}, Vec3::right(), Vec3{1, 0, 0}},
  };
  for (const auto& c : cases) expectNear(Quat::euler(c.euler) * c.in, c.out);
}

// Different angle triples can describe the same rotation, so the loop compares the rotations and
// not the numbers.
TEST(Math, EulerAnglesRoundTrip) {
  const Vec3 angles[] = {{10, 20, 30}, {350, 45, 0}, {0, 270, 15}, {80, 10, 200}};
  for (Vec3 a : angles) {
    Quat q = Quat::euler(a);
    Quat back = Quat::euler(q.eulerAngles());
    EXPECT_LT(angle(q, back), 0.05f) << a.x << "," << a.y << "," << a.z;
  }
  expectNear(Quat::euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f);
  // Angles come back between 0 and 360, so -10 reads as 350.
  expectNear(Quat::euler(-10, 0, 0).eulerAngles(), {350, 0, 0}, 1e-3f);
}

TEST(Math, LookRotationPointsForwardAxisAtTarget) {
  Quat q = Quat::lookRotation({1, 0, 1});
  expectNear(q * Vec3::forward(), Vec3{1, 0, 1}.normalized());
  expectNear(q * Vec3::up(), Vec3::up());
  EXPECT_NEAR(q.eulerAngles().y, 45.0f, 1e-3f);
  // Straight up must not produce NaNs.
  Quat up = Quat::lookRotation(Vec3::up());
  // Looking straight up makes forward parallel to the up axis, so the usual cross product has no
  // length.
  expectNear(up * Vec3::forward(), Vec3::up());
}

TEST(Math, InterpolationAndSignedAngles) {
  EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90.0f, 1e-3f);
  EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::left(), Vec3::up()), -90.0f, 1e-3f);
  Quat half = slerp(Quat::identity(), Quat::euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(half.eulerAngles().y, 45.0f, 1e-3f);
  expectNear(moveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  // The target is only 1 away, less than the step of 3, and must not be overshot.
  expectNear(moveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
  EXPECT_NEAR(angle(rotateTowards(Quat::identity(), Quat::euler(0, 90, 0), 30), Quat::identity()), 30.0f, 1e-2f);
  // The shorter way across 360 is taken: from 350 to 10 is 20, not -340.
  EXPECT_NEAR(mathf::deltaAngle(350, 10), 20.0f, 1e-4f);
}

TEST(Math, RandomRangesExcludeUpperIntegerAndIncludeFloatBounds) {
  Random r(7);
  bool sawLow = false, sawHighMinus1 = false;
  // With only three possible values, 2000 draws are enough to meet both ends of the integer range.
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    sawLow |= v == 3;
    sawHighMinus1 |= v == 5;
    float f = r.range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawLow && sawHighMinus1);
  // An empty range gives back its bound instead of failing.
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
  // Two generators with the same seed must give the same sequence.
  Random a(42), b(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

}  // namespace
