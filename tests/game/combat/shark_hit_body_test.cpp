// Predator hit zones: a real bullet's ray path applies the bullet's damage times the zone's
// multiplier (whole part), and a zone without a damage model only shows the hit.
#include <gtest/gtest.h>

#include "game/characters/shark_ai.h"
#include "game/combat/shark_hit_body.h"
#include "shot_fixture.h"

namespace {

using engine::Vec3;
using shot_test::ShotRange;

class PredatorZone : public ShotRange {
 protected:
  // A creature whose single zone, a box one unit wide, stands at `at`.
  engine::Ref<SharkHitBody> creature(Vec3 at, float mult, bool withDamageModel = true) {
    auto root = w().createObject("Stalker");
    root->setTag("Enemy");
    root->setPosition(at);
    engine::Ref<DamageManager> damage;
    if (withDamageModel) {
      damage = root->addComponent<DamageManager>();
      damage->maxHp = 500;
    }
    root->addComponent<SharkAI>()->attacker = false;
    auto zone = w().createObject("Body", root);
    zone->addComponent<engine::BoxCollider>()->setSize({1, 1, 1});
    auto hit = zone->addComponent<SharkHitBody>();
    hit->DamageMult = mult;
    hit->damageManage = damage;
    frames(1);
    return hit;
  }
};

TEST_F(PredatorZone, BulletDamageTimesTheMultiplierCutToAWholeNumber) {
  struct Case {
    float mult;
    int damage;
  } cases[] = {{1.5f, 15}, {1.55f, 15}, {6.0f, 60}};
  float x = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mult);
    auto zone = creature({x, 1, 40}, c.mult);
    auto body = zone->damageManage;
    fire({x, 1, 0}, {x, 1, 40});
    EXPECT_TRUE(until([&] { return body->hp < 500; }, 3.0));
    EXPECT_EQ(body->hp, 500 - c.damage);
    EXPECT_TRUE(zone->damageManage->getComponent<SharkAI>()->flinching) << "a creature that lives flinches";
    x += 10.0f;
  }
}

TEST_F(PredatorZone, ZoneWithoutDamageModelOnlyShowsTheHit) {
  auto zone = creature({0, 1, 40}, 3.0f, false);
  zone->hitSounds = {"flesh_thud"};
  fire({0, 1, 0}, {0, 1, 40});
  seconds(1.0);
  EXPECT_FALSE(zone->damageManage);
  EXPECT_TRUE(zone->gameObject()) << "no damage, nothing removed";
}

}  // namespace
