/*
 * Sends hits to kit::HitReceiver and checks what they leave in the world: a sound in the audio
 * system's play list, effect copies and decals. A hit arrives either as a ray result with a point
 * and normal or as an object whose place and direction stand in for them. Copies are looked up by
 * the "(Copy)" suffix, which keeps them apart from the templates made in SetUp. The bullet is
 * passed along with each hit so that derived receivers can read its damage.
 */
#include "kit/hit_receiver.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "support/world_fixture.h"

namespace {

using engine::Ref;
using engine::Vec3;

// A hit as the bullet's ray path reports it; the receiver only reads the point and the normal.
engine::RaycastHit hitAt(Vec3 point, Vec3 normal) {
  engine::RaycastHit h;
  h.point = point;
  h.normal = normal;
  h.distance = point.length();
  return h;
}

// Stands in for the bullet type that ZoneStub casts to, so it has to carry the Damage field.
class BulletStub : public engine::Behaviour {
 public:
  int Damage = 10;
};

// A zone as the game's body zones use the receiver: damage carries the suffix, then the base shows
// the hit.
class ZoneStub : public kit::HitReceiver {
 public:
  ZoneStub() = default;
  // Declaring the copy constructor removes the implicit default one, which is why both are spelled
  // out. Instantiating a template needs copies that carry the suffix along with the lists.
  ZoneStub(const ZoneStub&) = default;
  std::vector<std::pair<int, int>> damageCalls;  // (damage, suffix)
  void OnHit(const engine::RaycastHit& hit, engine::Behaviour& bullet) override {
    // The cast is unchecked, so every bullet given to this zone must be a BulletStub.
    damageCalls.emplace_back(static_cast<BulletStub&>(bullet).Damage, suffix);
    kit::HitReceiver::OnHit(hit, bullet);
  }
};

class HitReceiverTest : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    spark = w().createTemplate("Spark");
    hole = w().createTemplate("Hole");
    target = w().createObject("Target");
    target->setPosition({0, 1, 10});
    bullet = w().createObject("Bullet")->addComponent<BulletStub>();
  }
  const std::vector<engine::AudioPlay>& played() { return engine::AudioSystem::of(w()).plays(); }
  // Skips destroyed objects, so a copy that has ended its life does not count even while the list
  // still holds it.
  int countNamed(const std::string& name) {
    return static_cast<int>(std::count_if(w().objects().begin(), w().objects().end(), [&](const auto& o) {
      return o->name() == name && !o->destroyed();
    }));
  }
  Ref<engine::GameObject> spark, hole, target;
  Ref<BulletStub> bullet;
};

// One clip is chosen per hit and it may be any of the three, so the test checks membership and not
// a fixed name. The effect faces along the surface normal; the decal becomes a child of the
// target, 0.01 units from the hit point.
TEST_F(HitReceiverTest, RayHitPlaysOneOfItsSoundsAtThePointAndShowsEffectsThere) {
  auto r = target->addComponent<kit::HitReceiver>();
  r->hitSounds = {"flesh1", "flesh2", "flesh3"};
  r->hitEffects.push_back(spark);
  r->decals.push_back(hole);
  frames(1);

  const engine::RaycastHit hit = hitAt({0.2f, 1.5f, 9.5f}, {0, 0, -1});
  r->OnHit(hit, *bullet);

  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].position, hit.point);
  EXPECT_NE(std::find(r->hitSounds.begin(), r->hitSounds.end(), played()[0].clip), r->hitSounds.end());

  auto effect = w().find("Spark(Copy)");
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->position(), hit.point);
  EXPECT_NEAR(engine::angle(effect->forward(), hit.normal), 0.0f, 0.01f);
  // The decal sticks to the target, just off its surface.
  auto decal = target->findChild("Hole(Copy)");
  ASSERT_TRUE(decal);
  EXPECT_NEAR(engine::distance(decal->position(), hit.point), 0.01f, 1e-4f);

  // The lifetimes end one after the other: this wait passes the effect's by 0.1 seconds, and the
  // next one brings the total to the decal's lifetime plus 0.1. A Ref tests false once its object
  // is destroyed, so no new lookup is needed.
  seconds(r->effectLifetime + 0.1);
  EXPECT_FALSE(effect);
  EXPECT_TRUE(decal);
  seconds(r->decalLifetime - r->effectLifetime);
  EXPECT_FALSE(decal);
}

// Sixty picks make a missing clip practically impossible: even with independent, even chances one
// of three would be left out about once in ten billion runs.
TEST_F(HitReceiverTest, EverySoundOfTheSetGetsPickedButOnlyOneAtATime) {
  auto r = target->addComponent<kit::HitReceiver>();
  r->hitSounds = {"a", "b", "c"};
  frames(1);
  for (int i = 0; i < 60; ++i) r->OnHit(hitAt({0, 0, float(i)}, {0, 1, 0}), *bullet);
  ASSERT_EQ(played().size(), 60u);
  for (const char* clip : {"a", "b", "c"})
    EXPECT_TRUE(std::any_of(played().begin(), played().end(), [&](const auto& s) { return s.clip == clip; })) << clip;
}

// The sound and effect must appear at the bullet, not at the target, which stands at (0, 1, 10).
// The effect's direction is the reverse of the object's forward: +z in, -z out.
TEST_F(HitReceiverTest, DetectionFormShowsTheHitWhereTheGivenObjectIs) {
  auto r = target->addComponent<kit::HitReceiver>();
  r->hitSounds = {"thud"};
  r->hitEffects.push_back(spark);
  frames(1);
  bullet->go().setPosition({3, 2, 1});
  bullet->go().setForward({0, 0, 1});
  r->OnHit(bullet->go(), *bullet);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].position, (Vec3{3, 2, 1}));
  auto effect = w().find("Spark(Copy)");
  ASSERT_TRUE(effect);
  // Facing back towards the shooter.
  EXPECT_NEAR(engine::angle(effect->forward(), Vec3{0, 0, -1}), 0.0f, 0.01f);
}

TEST_F(HitReceiverTest, WithoutSoundsOrEffectsAHitIsSilentAndLeavesNothing) {
  auto r = target->addComponent<kit::HitReceiver>();
  frames(1);
  // The object count is taken after the first frame, so that only objects created by the hit
  // itself could change it.
  const auto before = w().objects().size();
  EXPECT_EQ(r->playHitSound({0, 0, 0}), "");
  r->OnHit(hitAt({0, 0, 0}, {0, 1, 0}), *bullet);
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(w().objects().size(), before);
}

TEST_F(HitReceiverTest, ADerivedZoneHandsOnItsSuffixAndKeepsItInCopies) {
  auto zoneTemplate = w().createTemplate("Zone");
  auto z = zoneTemplate->addComponent<ZoneStub>();
  z->suffix = 7;
  z->hitSounds = {"bone"};
  z->hitEffects.push_back(spark);
  auto copy = w().instantiate(zoneTemplate, {0, 0, 5}, engine::Quat::identity());
  auto zone = copy->getComponent<ZoneStub>();
  ASSERT_TRUE(zone);
  frames(1);

  // Calling through the base proves that the virtual call reaches the zone. It also avoids name
  // hiding: ZoneStub declares one OnHit, which hides the base's other overload when called on the
  // zone directly.
  kit::HitReceiver& asReceiver = *zone;
  asReceiver.OnHit(hitAt({0, 0, 5}, {0, 0, -1}), *bullet);
  // Damage 10 comes from the bullet and suffix 7 from the template. One sound and one spark show
  // that the base ran exactly once.
  EXPECT_EQ(zone->damageCalls, (std::vector<std::pair<int, int>>{{10, 7}}));
  EXPECT_EQ(played().size(), 1u);
  EXPECT_EQ(countNamed("Spark(Copy)"), 1);
}

}  // namespace
