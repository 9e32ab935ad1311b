// What the zoom, stability, range and reload upgrades bought in the shop do in a mission: the
// player's rifle is made from the templates the gameplay scene prepares from the save record,
// then played, and what a player would notice is measured.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "content/rifles.h"
#include "engine/physics/physics.h"
#include "game/player/animated_gun.h"
#include "game/player/as_bullet.h"
#include "game/progression/cars.h"
#include "game/progression/json_helper.h"
#include "kit/first_person_controller.h"
#include "support/world_fixture.h"

namespace {

using Probe = std::function<double(engine::World&, const content::PlayerRig&, AnimatedGun&)>;

// The deepest field of view the scope reaches with the zoom slider at its top, degrees.
double deepestView(engine::World& w, const content::PlayerRig& rig, AnimatedGun&) {
  rig.zoomSlider->setValue(rig.zoomSlider->maxValue());
  w.advanceFrames(120, 1.0f / 60.0f);
  return rig.camera->fieldOfView;
}

// The largest aim wobble seen over four seconds with the scope up, degrees.
double peakSway(engine::World& w, const content::PlayerRig& rig, AnimatedGun&) {
  rig.zoomSlider->setValue(1.0f);
  auto motor = rig.root->getComponent<kit::FirstPersonController>();
  double peak = 0.0;
  for (int f = 0; f < 240; ++f) {
    w.advanceFrames(1, 1.0f / 60.0f);
    peak = std::max({peak, std::abs(double(motor->wobble().x)), std::abs(double(motor->wobble().y))});
  }
  return peak;
}

// How far the fired bullet decides its shot, units.
double shotRange(engine::World& w, const content::PlayerRig&, AnimatedGun& gun) {
  gun.timefire = -100.0;
  gun.Shoot();
  auto bullets = w.findObjectsOfType<AS_Bullet>();
  return bullets.empty() ? 0.0 : double(bullets.back()->FirstRaylength);
}

// Seconds from a reload request until the rifle is ready again.
double reloadSeconds(engine::World& w, const content::PlayerRig&, AnimatedGun& gun) {
  gun.Reload();
  int frames = 0;
  do {
    w.advanceFrames(1, 1.0f / 60.0f);
    ++frames;
  } while (gun.gunState != Gun::kReady && frames < 1200);
  return frames / 60.0;
}

struct Upgrade {
  const char* stat;
  int CarData::*count;
  Probe probe;
  // What the rifle data says the figure should be after `n` upgrades.
  std::function<double(const content::RifleSpec&, int)> expected;
  double low, high;  // measured / expected must lie within these
  bool moreIsBetter;
};

class RifleUpgrades : public testing_support::WorldFixture {};

TEST_F(RifleUpgrades, EachUpgradeChangesPlayAsTheRifleDataSays) {
  std::string error;
  const auto specs = content::loadRifleSpecs(SNIPER_SOURCE_DIR "/assets/data/rifles.json", &error);
  ASSERT_EQ(error, "");
  const Upgrade upgrades[] = {
      {"zoom", &CarData::ZoomupgradeCount, deepestView,
       [](const content::RifleSpec& s, int n) { return double(s.zoomAt(n).back()); }, 0.97, 1.03, false},
      // The wobble is a sum of sines bounded by the sway; over four seconds it comes near it.
      {"stability", &CarData::Stabilityupgradecount, peakSway,
       [](const content::RifleSpec& s, int n) { return double(s.swayAt(n)); }, 0.3, 1.0, false},
      {"range", &CarData::Rangeupgradecount, shotRange,
       [](const content::RifleSpec& s, int n) { return double(s.rangeAt(n)); }, 1.0, 1.0, true},
      // The rifle is ready again at 80 % of the reload's length.
      {"reload", &CarData::Reloadtimeupgradecount, reloadSeconds,
       [](const content::RifleSpec& s, int n) { return double(s.reloadAt(n)); }, 0.78, 0.86, false},
  };
  for (int rifle : {0, 4}) {
    for (const Upgrade& u : upgrades) {
      double base = 0.0;
      for (int n : {0, 2, 4}) {
        restartWorld();
        engine::PhysicsWorld::of(w());
        GameData record;
        record.carData[static_cast<std::size_t>(rifle)].*u.count = n;
        auto rig = content::buildPlayerRig(w());
        content::applyRifleUpgrades(w(), record);
        auto gun = content::addRifle(w(), rig, rifle);
        ASSERT_TRUE(gun);
        gun->Shell = nullptr;
        frames(2);
        const double measured = u.probe(w(), rig, *gun);
        const double want = u.expected(specs[static_cast<std::size_t>(rifle)], n);
        SCOPED_TRACE(std::string(u.stat) + " rifle " + std::to_string(rifle) + " upgrades " + std::to_string(n));
        EXPECT_GE(measured, want * u.low - 1e-3);
        EXPECT_LE(measured, want * u.high + 1e-3);
        if (n == 0) {
          base = measured;
        } else {
          EXPECT_EQ(u.moreIsBetter, measured > base) << "an upgrade makes it better, never worse";
          EXPECT_NE(measured, base);
        }
      }
    }
  }
}

// The shop shows the shipped catalogue's figures; play uses the rifle data. Where both give a
// figure, they must be the same, or the player would pay for one number and get another.
TEST(RifleUpgradeFigures, TheShopsCatalogueAndTheRifleDataAgree) {
  std::string error;
  const auto specs = content::loadRifleSpecs(SNIPER_SOURCE_DIR "/assets/data/rifles.json", &error);
  ASSERT_EQ(error, "");
  std::ifstream in(SNIPER_SOURCE_DIR "/assets/data/creature.json");
  std::stringstream text;
  text << in.rdbuf();
  auto items = JsonHelper::FromJson<Cars>(text.str(), error);
  ASSERT_TRUE(items) << error;
  ASSERT_EQ(items->size(), specs.size());
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const Cars& c = (*items)[i];
    const content::RifleSpec& s = specs[i];
    SCOPED_TRACE(s.name);
    EXPECT_EQ(c.Damage, s.damage);
    EXPECT_EQ(c.Range, std::lround(s.range));
    EXPECT_EQ(c.Reloadtime, std::lround(s.reloadSeconds * 10));  // tenths of a second
    for (int n = 1; n <= 4; ++n) {
      EXPECT_EQ(c.Damageupgrdes.at(static_cast<std::size_t>(n - 1)), s.damageAt(n)) << n;
      EXPECT_EQ(c.Rangeupgrdes.at(static_cast<std::size_t>(n - 1)), std::lround(s.rangeAt(n))) << n;
      EXPECT_EQ(c.Reloadtimeupgrdes.at(static_cast<std::size_t>(n - 1)), std::lround(s.reloadAt(n) * 10)) << n;
    }
  }
}

}  // namespace
