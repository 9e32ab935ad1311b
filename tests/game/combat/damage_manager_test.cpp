// Health, death, ragdolls, hit direction and the kill's payment.

#include <gtest/gtest.h>

#include "game/combat/shot_fixture.h"
#include "kit/first_person_controller.h"

namespace shot_test {
namespace {

// Most tests here make a body, let one frame pass so that its components are ready, strike it, and
// step on to see what follows. Health changes inside the ApplyDamage() call, while switching the
// body off and creating the ragdoll are checked only after further frames.
class DamageTest : public ShotRange {};

TEST_F(DamageTest, TwoBlowsInOneFrameGiveOneDeath) {
  Body b = makeBody("Target", {0, 1.75f, 10});
  auto ragdoll = w().createTemplate("TargetRagdoll");
  b.damage->deadbody.push_back(ragdoll);
  frames(1);
  b.damage->hp = 10;
  b.damage->ApplyDamage(20, Ref<GameObject>{});
  // This blow lands before the next frame, on a body whose health is already -10. This overload
  // still subtracts it, giving -30, so the single payment and ragdoll must come from handling the
  // death once.
  b.damage->ApplyDamage(20, Ref<GameObject>{});
  EXPECT_EQ(b.damage->hp, -30);
  frames(3);
  EXPECT_FALSE(b.root->activeSelf());
  EXPECT_EQ(scorer->Score, 10) << "paid once";
  EXPECT_EQ(w().findObjectsOfType<engine::Behaviour>().size() > 0, true);
  int ragdolls = 0;
  for (const auto& o : w().objects())
    if (!o->destroyed() && o->name().rfind("TargetRagdoll", 0) == 0) ++ragdolls;
  EXPECT_EQ(ragdolls, 1);
  seconds(1.1);
  EXPECT_FALSE(b.root) << "the body goes one second after its death";
}

TEST_F(DamageTest, BulletHitsOnADeadBodyChangeNothing) {
  Body b = makeBody("Target", {0, 1.75f, 10});
  frames(1);
  // The return value tells whether the body is dead: 99 of 100 leaves 1 and gives false. The next
  // 5 give -4 and true, and the third call still returns true without touching health, unlike the
  // overload that takes an attacker.
  EXPECT_FALSE(b.damage->ApplyDamage(99, Vec3{}, b.torso->gameObject(), 0.0f));
  EXPECT_EQ(b.damage->hp, 1);
  EXPECT_TRUE(b.damage->ApplyDamage(5, Vec3{}, b.torso->gameObject(), 0.0f));
  EXPECT_TRUE(b.damage->ApplyDamage(5, Vec3{}, b.torso->gameObject(), 0.0f));
  EXPECT_EQ(b.damage->hp, -4);
}

TEST_F(DamageTest, HealthBarFollowsBulletDamage) {
  Body b = makeBody("Target", {0, 1.75f, 10});
  b.damage->healthBar = w().createObject("Bar", b.root);
  // Hidden beforehand, so that the hit itself has to show the bar.
  b.damage->healthBar->setActive(false);
  b.damage->healthBarFiller = w().createObject("Fill", b.damage->healthBar);
  frames(1);
  b.damage->ApplyDamage(99, Vec3{}, b.torso->gameObject(), 0.0f);
  EXPECT_TRUE(b.damage->healthBar->activeSelf());
  // One point of 100 is left, so the filler shrinks to 0.01 along x only.
  EXPECT_NEAR(b.damage->healthBarFiller->localScale().x, 0.01f, 1e-6f);
  EXPECT_FLOAT_EQ(b.damage->healthBarFiller->localScale().y, 1.0f);
}

TEST_F(DamageTest, CivilianBlowRaisesTheAlarmAndItsDeathPaysNothing) {
  auto civilian = w().createObject("Civilian");
  civilian->setTag("civilian");
  auto damage = civilian->addComponent<DamageManager>();
  frames(1);
  damage->ApplyDamage(150, Ref<GameObject>{});
  // Checked before any frame is stepped: the warning comes from the blow itself, the fail message
  // from the death that follows.
  EXPECT_TRUE(game->uiContainer.alarmUI->activeSelf());
  EXPECT_EQ(game->uiContainer.alarmUI->getComponent<engine::Text>()->text(), "Civilian in Danger. Help !!!");
  frames(2);
  EXPECT_FALSE(civilian->activeSelf());
  EXPECT_EQ(game->failMessage, "Civilian has been killed");
  EXPECT_EQ(scorer->Score, 0);
}

TEST_F(DamageTest, PlayerDeathSetsTheFailMessageAndPaysNothing) {
  auto player = w().createObject("Player");
  player->setTag("Player");
  auto damage = player->addComponent<DamageManager>();
  damage->IsPlayer = true;
  frames(1);
  // Takes health to exactly 0, which already counts as death.
  damage->ApplyDamage(100, Ref<GameObject>{});
  frames(1);
  EXPECT_EQ(game->failMessage, "You are dead ! Try again ?");
  EXPECT_FALSE(game->cfPanel->activeSelf());
  EXPECT_EQ(scorer->Score, 0);
}

TEST_F(DamageTest, HitDirectionCodes) {
  struct Case {
    float angle;
    int code;
  };
  // The limits are exclusive on the +90 side: 41 and 119 give 4, while 40 and 120 give 2. At the
  // far end 140 already gives 1 and 139 does not. The -90 side has its own limits, for -60 gives 2
  // where +60 lies inside the band of 4.
  for (Case c : {Case{90, 4}, Case{40, 2}, Case{41, 4}, Case{119, 4}, Case{120, 2}, Case{-90, 3}, Case{-60, 2}, Case{0, 2},
                 Case{139, 2}, Case{140, 1}, Case{180, 1}, Case{-180, 1}, Case{-130, 2}})
    EXPECT_EQ(DamageManager::HitDirectionCode(c.angle), c.code) << c.angle;
}

// The attacker's facing decides: one at the player's left, facing him, faces +90 degrees.
TEST_F(DamageTest, AttackerAtTheLeftFacingThePlayerShowsLeft) {
  auto player = w().createObject("Player");
  player->setTag("Player");
  player->addComponent<kit::FirstPersonController>();
  auto damage = player->addComponent<DamageManager>();
  auto attacker = w().createObject("Soldier");
  attacker->setPosition({-5, 0, 0});
  // Standing at x = -5 and looking at the origin, the attacker faces +x, a yaw of 90 degrees,
  // which the table above maps to 4.
  attacker->lookAt(Vec3{0, 0, 0});
  frames(1);
  damage->ApplyDamage(5, attacker);
  EXPECT_EQ(damage->lastHitDirection, 4);
  // Cleared so that the 4 from the first blow cannot hide whether the second one writes a
  // direction.
  damage->lastHitDirection = 0;
  damage->ApplyDamage(5, Ref<GameObject>{});
  EXPECT_EQ(damage->lastHitDirection, 0) << "no attacker, no direction";
}

TEST_F(DamageTest, RagdollCopiesThePoseAndItsHitPartTakesTheImpulse) {
  Body b = makeBody("Target", {0, 1.75f, 10});
  // Moved before the blow, so the ragdoll can match only by copying the live pose, not the pose it
  // was built with.
  b.root->findChild("Head")->setLocalPosition({0.1f, 1.7f, 0.05f});
  auto ragdoll = w().createTemplate("TargetRagdoll");
  // The parts bear the same names as the body's own, which is how the test finds each copy.
  for (const char* part : {"Torso", "Head"}) {
    auto p = w().createTemplate(part, ragdoll);
    p->addComponent<engine::SphereCollider>()->setRadius(0.1f);
    // Without gravity, the struck part's speed comes from the impulse alone.
    p->addComponent<engine::Rigidbody>()->setUseGravity(false);
  }
  b.damage->deadbody.push_back(ragdoll);
  b.damage->DeadBodyLifeTime = 5.0f;
  frames(1);
  const Vec3 head = b.head->go().position();
  b.damage->ApplyDamage(200, Vec3{0, 0, 40}, b.head->gameObject(), 0.0f);
  frames(1);
  auto copy = b.damage->ragdoll;
  ASSERT_TRUE(copy);
  auto copiedHead = copy->findChild("Head");
  // Compared as soon as the ragdoll exists, before the impulse carries the head away.
  EXPECT_LT(engine::distance(copiedHead->position(), head), 1e-4f);
  frames(2);
  EXPECT_GT(copiedHead->getComponent<engine::Rigidbody>()->velocity().z, 30.0f);
  // The torso stays almost still: the impulse goes to the part that was hit, not to the whole
  // ragdoll.
  EXPECT_LT(std::abs(copy->findChild("Torso")->getComponent<engine::Rigidbody>()->velocity().z), 1.0f);
  seconds(5.1);
  EXPECT_FALSE(copy);
}

TEST_F(DamageTest, HeadZoneAlwaysMultipliesByTen) {
  Body b = makeBody("Target", {0, 1.75f, 10});
  // Set before the first frame, and overwritten with 10 when the zone starts.
  b.head->DamageMult = 3.0f;
  frames(1);
  EXPECT_FLOAT_EQ(b.head->DamageMult, 10.0f);
  EXPECT_EQ(b.head->damageManage.get(), b.damage.get()) << "found on the zone's root";
}

TEST_F(DamageTest, RegistryFreezesLiveCiviliansAndSkipsGoneOnes) {
  std::vector<Ref<CivilianAI>> walkers;
  for (int i = 0; i < 3; ++i) {
    auto c = w().createObject("Civilian" + std::to_string(i));
    c->setTag("civilian");
    walkers.push_back(c->addComponent<CivilianAI>());
    c->addComponent<DamageManager>();
  }
  auto soldier = makeBody("Soldier", {0, 1.75f, 5});
  frames(1);
  EXPECT_EQ(registry->civilianNPCList.size(), 3u);
  EXPECT_EQ(registry->enemyNPCList.size(), 1u) << "an entry even without an EnemyAI";
  // The middle walker goes, so FreezeAll() meets a missing object between two live ones and must
  // carry on to the last.
  w().destroy(walkers[1]->gameObject());
  frames(1);
  registry->FreezeAll();
  EXPECT_TRUE(walkers[0]->frozen());
  // Freezing also disables the component, and unfreezing has to enable it again.
  EXPECT_FALSE(walkers[0]->enabled());
  EXPECT_TRUE(walkers[2]->frozen());
  registry->UnFreezeAll();
  EXPECT_FALSE(walkers[2]->frozen());
  EXPECT_TRUE(walkers[2]->enabled());
}

}  // namespace
}  // namespace shot_test
