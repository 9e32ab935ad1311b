// Every zone of the game's own human body, shot at several frame rates, at several moments into
// the level and from several places: the shot lands in the zone decided when the bullet was made,
// with the decided damage, and the kill camera always gives the world back.
//
// Every shot here is lethal at 40 units or more, so each one rides the kill camera: that is the
// path where the arrival used to apply whichever zone the bullet's trigger met first.

#include <gtest/gtest.h>

#include <random>

#include "content/bodies.h"
#include "content/content.h"
#include "content/rifles.h"
#include "game/combat/shot_fixture.h"

namespace shot_test {
namespace {

struct ZoneShot {
  const char* part;  // the body part aimed at
  const char* zone;  // what the pop-up and the kill camera must name
  int multiplier;    // the zone's damage multiplier
};

constexpr ZoneShot kZones[] = {
    {"Head", "Head", 10}, {"Torso", "Body", 1}, {"UpperArm_R", "Arm", 1}, {"UpperLeg_L", "Leg", 1}};
constexpr int kFrameRates[] = {30, 60, 120, 144};
constexpr double kSecondsIn[] = {0.5, 3.0, 20.0, 60.0};
constexpr unsigned kSeeds[] = {1, 2, 3};

using MatrixCase = std::tuple<int, int, double, unsigned>;  // zone index, fps, seconds, seed

class ShotMatrix : public ShotRange, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(ShotMatrix, LandsInTheDecidedZoneWithTheDecidedDamage) {
  const auto [zoneIndex, fps, secondsIn, seed] = GetParam();
  const ZoneShot& z = kZones[zoneIndex];
  const float dt = 1.0f / static_cast<float>(fps);

  // The seed places the victim: 40 to 120 units away, a little to either side, facing the shooter
  // or turned away, never so far round that one part hides the one aimed at.
  std::mt19937 placement(seed);
  const float range = std::uniform_real_distribution<float>(40.0f, 120.0f)(placement);
  const float side = std::uniform_real_distribution<float>(-6.0f, 6.0f)(placement);
  const float heading = std::uniform_real_distribution<float>(-20.0f, 20.0f)(placement) + (seed % 2 ? 0.0f : 180.0f);
  w().random().seed(seed);

  auto holder = w().createObject("Level");
  auto victim = content::buildHumanBody(w(), "Victim", "Enemy", holder, {side, 0, range}, {});
  victim->setLocalEulerAngles({0, heading, 0});
  auto body = victim->getComponent<DamageManager>();
  auto part = victim->findChild(z.part);
  ASSERT_TRUE(part);
  auto zone = part->getComponent<Hit_Body>();
  // Health that this zone's damage just takes: every zone's shot kills and so flies slowly.
  const int damage = 10 * z.multiplier;
  body->maxHp = damage;

  // Into the level: long waits at a coarse frame, the last half second at the frame rate tested.
  if (secondsIn > 0.5) seconds(secondsIn - 0.5, 0.1f);
  seconds(0.5, dt);
  ASSERT_EQ(body->hp, damage);

  const Vec3 muzzle{0, 1.6f, 0};
  auto bullet = fire(muzzle, part->position());
  frames(1, dt);
  ASSERT_TRUE(bullet);
  ASSERT_TRUE(bullet->bulletCam) << "a lethal shot at " << range << " units rides the kill camera";
  EXPECT_EQ(bullet->decidedZone, zone);
  EXPECT_EQ(bullet->decidedDamage, damage);
  auto cam = bullet->cam;

  ASSERT_TRUE(until([&] { return !bullet; }, 20.0)) << "the kill camera has no lifetime, but it must end";
  // Read through the destroyed bullet's fields, as the report does.
  EXPECT_EQ(bullet->killCamEnd, "arrived");
  EXPECT_EQ(body->hp, 0) << "exactly the decided damage, once";
  EXPECT_EQ(popUpText(), std::string(z.zone) + " Shot  +" + std::to_string(10 + zone->bonusPoint));
  EXPECT_EQ(body->hitobject, part) << "the ragdoll's push goes to the decided part";
  // The camera's holder stands where the bullet ended.
  ASSERT_TRUE(cam && cam->parent());
  const float shortOf = engine::distance(cam->parent()->position(), bullet->decidedPoint);
  EXPECT_NEAR(shortOf, AS_Bullet::kArriveShort, 0.05f) << "the flight ends a little short of the body";
  EXPECT_FALSE(registry->frozen());

  frames(1, dt);
  EXPECT_FALSE(victim->activeSelf()) << "dead in the frame after the hit";
  EXPECT_EQ(scorer->hitType, std::string(z.zone) + " shot");
  seconds(2.2, dt);
  EXPECT_FALSE(cam);
  EXPECT_TRUE(game->fpsCamera->activeSelf());
  EXPECT_TRUE(game->mainCanvas->activeSelf());
}

std::string caseName(const ::testing::TestParamInfo<MatrixCase>& info) {
  const auto [zoneIndex, fps, secondsIn, seed] = info.param;
  return std::string(kZones[zoneIndex].zone) + "_" + std::to_string(fps) + "fps_" +
         std::to_string(static_cast<int>(secondsIn * 10)) + "ds_seed" + std::to_string(seed);
}

INSTANTIATE_TEST_SUITE_P(ZonesRatesTimesSeeds, ShotMatrix,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::ValuesIn(kFrameRates),
                                            ::testing::ValuesIn(kSecondsIn), ::testing::ValuesIn(kSeeds)),
                         caseName);

// The rifle gives its bullets a lifetime of a few seconds; a slow kill camera at 144 frames per
// second flies longer than that to a victim 100 units away, and must still arrive.
TEST_F(ShotRange, KillCameraOfTheRiflesOwnBulletOutlivesTheRiflesBulletLifetime) {
  content::registerAimHook();
  auto rig = content::buildPlayerRig(w());
  auto gun = content::addRifle(w(), rig, 0);
  game->fpsCamera = rig.camera->gameObject();
  auto victim = content::buildHumanBody(w(), "Victim", "Enemy", {}, {0, 0, 100}, {});
  const float dt = 1.0f / 144.0f;
  seconds(1.0, dt);
  ASSERT_EQ(content::scriptHooks().aim(w(), "Victim/Head"), "");
  frames(1, dt);
  gun->gunState = Gun::kReady;
  gun->timefire = -100.0;
  gun->Shoot();
  frames(1, dt);
  auto bullet = w().findObjectOfType<AS_Bullet>();
  ASSERT_TRUE(bullet && bullet->bulletCam);
  const double started = w().time().time;
  ASSERT_TRUE(until([&] { return !bullet; }, 30.0));
  EXPECT_GT(w().time().time - started, gun->LifeTimeBullet) << "the flight is longer than the rifle's lifetime";
  EXPECT_EQ(bullet->killCamEnd, "arrived");
  frames(1, dt);
  EXPECT_FALSE(victim->activeSelf());
  EXPECT_FALSE(registry->frozen());
}

}  // namespace
}  // namespace shot_test
