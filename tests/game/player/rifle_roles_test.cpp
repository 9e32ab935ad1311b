// What each rifle's bullet carries, and how often each rifle's shot stays on a head when the
// crosshair rests on it: the rifles differ in role, not only in looks. The hit rates printed here
// are the table in docs/rifles.md.

#include <gtest/gtest.h>

#include <cstdio>

#include "content/bodies.h"
#include "content/content.h"
#include "content/rifles.h"
#include "engine/physics/physics.h"
#include "game/combat/hit_body.h"
#include "game/player/as_bullet.h"
#include "support/world_fixture.h"

namespace {

using engine::Vec3;

constexpr float kDistances[] = {50, 100, 150, 200, 250, 300};
constexpr int kShots = 200;

struct Role {
  const char* rifle;
  // Smallest head hit rate (0 to 1) expected at 100 units and at 200 units.
  double at100, at200;
};

// The semi-automatic rifle trades accuracy for its quick follow-up shots and is sure only to about
// 100 units; the four bolt-action rifles stay on the head to their range.
constexpr Role kRoles[] = {{"Ranger", 1.0, 1.0}, {"Marksman", 1.0, 1.0}, {"Falcon", 0.7, 0.0},
                           {"Warden", 1.0, 1.0}, {"Longbow", 1.0, 1.0}};

class RifleRoles : public testing_support::WorldFixture, public ::testing::WithParamInterface<int> {};

// Head hit rate of rifle `index` with the view held exactly on the head centre at each distance:
// the shot's own spread and the bullet's range are all that stand between aim and hit.
TEST_P(RifleRoles, HeadHitRateByDistance) {
  const int index = GetParam();
  engine::PhysicsWorld::of(w());
  content::registerAimHook();
  auto rig = content::buildPlayerRig(w());
  auto gun = content::addRifle(w(), rig, index);
  auto victim = content::buildHumanBody(w(), "Victim", "Enemy", {}, {0, 0, 50}, {});
  frames(2);
  gun->Shell = nullptr;  // a case per shot would only fill the range with rigid bodies
  auto bullet = gun->Bullets->getComponent<AS_Bullet>();
  ASSERT_TRUE(bullet);
  const Role& role = kRoles[index];
  ASSERT_EQ(gun->go().name().rfind(role.rifle, 0), 0u) << gun->go().name();

  std::string line = std::string(role.rifle) + " |";
  for (float d : kDistances) {
    // The head at `d` units from the eye, level with it.
    victim->setPosition({0, 1.6f - 1.7f, d});
    frames(1);
    ASSERT_EQ(content::scriptHooks().aim(w(), "Victim/Head"), "");
    frames(1);
    int hits = 0;
    for (int i = 0; i < kShots; ++i) {
      gun->gunState = Gun::kReady;
      gun->timefire = -100.0;
      gun->AmmoIn = 1;
      gun->Clip = gun->ClipSize;
      const int before = gun->shotsFired;
      gun->Shoot();
      ASSERT_EQ(gun->shotsFired, before + 1);
      auto shot = w().findObjectsOfType<AS_Bullet>().back();
      // What the kill decision sees: one ray along the bullet's forward axis, as far as its range.
      auto hit = engine::PhysicsWorld::of(w()).raycast(shot->go().position(), shot->go().forward(), bullet->Range);
      if (hit && hit->collider && hit->collider->go().name() == "Head") ++hits;
      w().destroy(shot->gameObject());
    }
    frames(1);
    const double rate = static_cast<double>(hits) / kShots;
    char cell[16];
    std::snprintf(cell, sizeof cell, " %3.0f%% |", rate * 100.0);
    line += cell;
    if (d == 50) EXPECT_GE(rate, 0.95) << role.rifle << " at " << d;
    if (d == 100) EXPECT_GE(rate, role.at100) << role.rifle << " at " << d;
    if (d == 200) EXPECT_GE(rate, role.at200) << role.rifle << " at " << d;
  }
  std::printf("%s\n", line.c_str());
}

INSTANTIATE_TEST_SUITE_P(Shop, RifleRoles, ::testing::Range(0, 5),
                         [](const auto& p) { return std::string(kRoles[p.param].rifle); });

class RifleBullets : public testing_support::WorldFixture {};

// Damage, speed and range come from each rifle's own values, and upgrades bought in the shop
// reach the bullets of rifles made afterwards.
TEST_F(RifleBullets, CarryTheRiflesValuesAndTheirUpgrades) {
  std::string error;
  const auto specs = content::loadRifleSpecs(SNIPER_SOURCE_DIR "/assets/data/rifles.json", &error);
  ASSERT_EQ(error, "");
  const auto bullets = content::bulletTemplates(w());
  ASSERT_EQ(bullets.size(), 5u);
  for (std::size_t i = 0; i < bullets.size(); ++i) {
    auto b = bullets[i]->getComponent<AS_Bullet>();
    EXPECT_EQ(b->Damage, specs[i].damage) << specs[i].name;
    EXPECT_EQ(b->MuzzleVelocity, specs[i].muzzleVelocity) << specs[i].name;
    EXPECT_EQ(b->Range, specs[i].range) << specs[i].name;
  }
  EXPECT_NE(specs[0].damage, specs[3].damage) << "the rifles do not all fire the same bullet";

  GameData record;
  record.carData[3].Damageupgradecount = 2;
  record.carData[3].Rangeupgradecount = 4;
  content::applyRifleUpgrades(w(), record);
  auto warden = bullets[3]->getComponent<AS_Bullet>();
  EXPECT_EQ(warden->Damage, specs[3].damageUpgrades[1]);
  EXPECT_EQ(warden->Range, specs[3].rangeUpgrades[3]);
  EXPECT_EQ(bullets[0]->getComponent<AS_Bullet>()->Damage, specs[0].damage) << "no upgrades: the base value";

  // A copy made now fires the upgraded bullet, and takes its decision range from it.
  auto copy = w().instantiate(bullets[3], {0, 0, 0}, engine::Quat::identity());
  EXPECT_EQ(copy->getComponent<AS_Bullet>()->Damage, specs[3].damageUpgrades[1]);
  EXPECT_EQ(copy->getComponent<AS_Bullet>()->FirstRaylength, specs[3].rangeUpgrades[3]);

  // Upgrades beyond the table repeat its last entry; a record without the rifle keeps the base.
  record.carData[3].Damageupgradecount = 9;
  record.carData.resize(2);
  content::applyRifleUpgrades(w(), record);
  EXPECT_EQ(warden->Damage, specs[3].damage);
  EXPECT_EQ(specs[3].damageAt(9), specs[3].damageUpgrades.back());
}

}  // namespace
