// The shot decided at the bullet's creation, the kill camera and its end, and the sweeps.

#include <gtest/gtest.h>

#include "game/combat/shot_fixture.h"

namespace shot_test {
namespace {

class BulletTest : public ShotRange {};

// A head zone multiplies damage 10 by 10: 100 is not below health 100, so the shot kills.
TEST_F(BulletTest, HeadKillNearIsAppliedAtOnceWithoutPopUp) {
  Body b = makeBody("Target", {0, 1.75f, 25});
  frames(1);
  auto bullet = fire({0, 1.75f, 0}, b.head->go().position());
  frames(1);
  EXPECT_FALSE(bullet->bulletCam);
  EXPECT_EQ(b.damage->hp, 0);
  EXPECT_EQ(popUpText(), "");
  // Health drops in the first frame after firing, but the body is switched off one frame later, so
  // the two states need separate frames.
  frames(1);
  EXPECT_FALSE(b.root->activeSelf()) << "dead in the frame after the hit";
  // GiveScore 10 at the measured distance of about 25 units: 10 x (2 + 1) x 1.
  EXPECT_NEAR(scorer->BestDistance, 25.0f, 0.5f);
  EXPECT_EQ(scorer->Score, 30);
  EXPECT_FALSE(registry->frozen());
}

// A lethal shot takes the kill camera only beyond 30 units: at exactly 30 it is applied at once.
TEST_F(BulletTest, KillCameraStartsJustPastThirtyUnits) {
  const std::pair<float, bool> cases[] = {{29.99f, false}, {30.0f, false}, {30.01f, true}, {31.0f, true}};
  for (const auto& [range, killCam] : cases) {
    SCOPED_TRACE(range);
    Body b = makeBody("Target", {0, 1.75f, range});
    frames(1);
    // The equality must be exact: the rows differ by 0.01 units around the limit, so even a slight
    // shift of the head would test the wrong side of it.
    ASSERT_EQ(engine::distance(Vec3{0, 1.75f, 0}, b.head->go().position()), range);
    auto bullet = fire({0, 1.75f, 0}, b.head->go().position());
    frames(1);
    // A bullet applied at once may already be destroyed, so the handle is tested before bulletCam
    // is read; a missing bullet counts as no kill camera.
    EXPECT_EQ(static_cast<bool>(bullet) && bullet->bulletCam, killCam);
    EXPECT_EQ(b.damage->hp <= 0, !killCam) << "applied at once only without the kill camera";
    if (killCam) {
      ASSERT_TRUE(until([&] { return !bullet; }, 5.0));
    }
    // The body must go before the next row, or the one at 29.99 would stand in front of the one at
    // 30 and take its shot. The guard covers a body that is already gone.
    if (b.root) w().destroy(b.root);
    frames(3);
    ASSERT_FALSE(registry->frozen());
  }
}

TEST_F(BulletTest, ATemplateDistanceValueOverridesTheMeasuredOne) {
  Body b = makeBody("Target", {0, 1.75f, 25});
  frames(1);
  // The value goes on the template before firing, because the shot is decided when the bullet is
  // created. The head is still about 25 units away, yet the kill earns 1600 points instead of the
  // 30 earned by measurement.
  bulletTemplate->getComponent<AS_Bullet>()->HitDistance = 151.0f;
  fire({0, 1.75f, 0}, b.head->go().position());
  frames(2);
  EXPECT_FLOAT_EQ(scorer->BestDistance, 151.0f);
  EXPECT_EQ(scorer->Score, 1600);
}

TEST_F(BulletTest, HeadKillFarRunsTheKillCameraUntilTheBulletArrives) {
  Body b = makeBody("Target", {0, 1.75f, 60});
  auto civilianObject = w().createObject("Walker");
  auto civilian = civilianObject->addComponent<CivilianAI>();
  registry->RegisterCivilianNPC(civilianObject);
  frames(1);
  const Vec3 standing = b.root->position();
  auto bullet = fire({0, 1.75f, 0}, b.head->go().position());
  frames(1);
  ASSERT_TRUE(bullet->bulletCam);
  EXPECT_NEAR(bullet->bulletSpeed, 0.032f, 1e-5f);
  EXPECT_EQ(b.damage->hp, 100) << "the damage waits for the arrival";
  EXPECT_TRUE(registry->frozen());
  EXPECT_TRUE(civilian->frozen());
  EXPECT_FALSE(game->fpsCamera->activeSelf());
  EXPECT_FALSE(game->mainCanvas->activeSelf());
  EXPECT_TRUE(bullet->cam->activeSelf());

  // Anything that moves the victim meanwhile is undone every physics step.
  b.root->setPosition(standing + Vec3{3, 0, 0});
  seconds(0.1);
  EXPECT_LT(engine::distance(b.root->position(), standing), 1e-3f);

  // The camera outlives the bullet, so its handle is saved first. The bullet's own handle turns
  // false once it is destroyed, but its fields can still be read, which is how the tests learn why
  // the kill camera ended.
  auto cam = bullet->cam;
  ASSERT_TRUE(until([&] { return !bullet; }, 5.0));
  EXPECT_EQ(bullet->killCamEnd, "arrived");
  EXPECT_LE(b.damage->hp, 0);
  EXPECT_FALSE(registry->frozen());
  EXPECT_FALSE(civilian->frozen());
  EXPECT_TRUE(cam) << "the camera stays for its closing shot";
  // The freeze is lifted at arrival, but the player's camera and canvas are checked after this
  // wait, when the closing shot is over.
  seconds(2.1);
  EXPECT_FALSE(cam);
  EXPECT_TRUE(game->fpsCamera->activeSelf());
  EXPECT_TRUE(game->mainCanvas->activeSelf());
  EXPECT_GT(scorer->Score, 0);
}

struct ZoneCase {
  const char* name;
  bool head;
  float mult;
  // Health left out of 100. The multiplier counts by its whole part: 2.7 acts as 2, so damage 10
  // takes 20 and leaves 80.
  int hpAfter;
  const char* popUp;
};

class BulletZoneTest : public BulletTest, public ::testing::WithParamInterface<ZoneCase> {};

// A hit that does not kill is scored and applied at once, at any distance.
TEST_P(BulletZoneTest, NonLethalHitShowsThePopUpAndLowersHealth) {
  const ZoneCase& c = GetParam();
  // The range of 60 lies beyond the kill camera's limit of 30, so bulletCam stays false because
  // the hit is not lethal and not because the target is near.
  Body b = makeBody("Target", {0, 1.75f, 60});
  b.torso->DamageMult = c.mult;
  // With GiveScore at 10, a bonus of 1 makes the 11 expected in both the score and the text. The
  // multiplier has no part in it: the row with 2.7 also shows +11.
  b.torso->bonusPoint = 1;
  frames(1);
  const Vec3 aim = c.head ? b.head->go().position() : b.torso->go().position();
  auto bullet = fire({0, 1.0f, 0}, aim);
  frames(1);
  EXPECT_FALSE(bullet->bulletCam);
  EXPECT_EQ(b.damage->hp, c.hpAfter);
  EXPECT_EQ(popUpText(), c.popUp);
  EXPECT_EQ(scorer->Score, 11) << "the pop-up adds GiveScore plus the zone bonus";
}

INSTANTIATE_TEST_SUITE_P(Zones, BulletZoneTest,
                         ::testing::Values(ZoneCase{"Body", false, 1.0f, 90, "Body Shot  +11"},
                                           ZoneCase{"WholePartOfMultiplier", false, 2.7f, 80, "Body Shot  +11"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BulletTest, CivilianTakesPlainDamageWithoutAlarm) {
  auto civilian = w().createObject("Civilian");
  civilian->setTag("civilian");
  civilian->setPosition({0, 1, 40});
  civilian->addComponent<engine::CapsuleCollider>();
  auto damage = civilian->addComponent<DamageManager>();
  frames(1);
  fire({0, 1, 0}, {0, 1, 40});
  frames(1);
  EXPECT_EQ(damage->hp, 90);
  EXPECT_FALSE(game->uiContainer.alarmUI->activeSelf());
  EXPECT_TRUE(game->alarm);
}

// Records every ray hit it receives.
class CountingReceiver : public kit::HitReceiver {
 public:
  int hits = 0;
  void OnHit(const engine::RaycastHit&, engine::Behaviour&) override { ++hits; }
};

struct PassCase {
  const char* name;
  int sceneIndex;  // -1: none tagged "scene"
  float start;     // distance of the first plate, units
  int expectedHits;
};

class BulletPassTest : public BulletTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(BulletPassTest, PassesThroughUpToHitCountMaxUnlessStoppedByScene) {
  const PassCase& c = GetParam();
  std::vector<Ref<CountingReceiver>> plates;
  for (int i = 0; i < 12; ++i) {
    auto plate = w().createObject("Plate" + std::to_string(i));
    plate->setPosition({0, 1, c.start + 3.0f * static_cast<float>(i)});
    plate->addComponent<engine::BoxCollider>()->setSize({2, 2, 0.2f});
    if (i == c.sceneIndex) plate->setTag("scene");
    plates.push_back(plate->addComponent<CountingReceiver>());
  }
  frames(1);
  auto bullet = fire({0, 1, 0}, {0, 1, 100});
  // Both fields are set after firing but before a frame runs, in time for the first sweep. With
  // DestroyWhenHit off, the bullet can go on through the plates until HitCountMax or a scene plate
  // stops it.
  bullet->DestroyWhenHit = false;
  bullet->HitCountMax = 10;
  seconds(1.5);
  int total = 0;
  for (auto& p : plates) {
    EXPECT_LE(p->hits, 1) << "a collider is processed at most once";
    total += p->hits;
  }
  EXPECT_EQ(total, c.expectedHits);
  // The total alone could hide a skipped plate, so the hits must also fall on the nearest plates
  // in order without a gap.
  for (int i = 0; i < c.expectedHits; ++i) EXPECT_EQ(plates[static_cast<std::size_t>(i)]->hits, 1) << i;
}

// The plate tagged as scene is hit itself before it stops the bullet: with plate 3 tagged, plates
// 0 to 3 give 4 hits. Without one, the limit of 10 leaves two of the twelve untouched. The rows
// from 420 units repeat the stop for plates reached later in flight.
INSTANTIATE_TEST_SUITE_P(Sweeps, BulletPassTest,
                         ::testing::Values(PassCase{"TenOfTwelve", -1, 10, 10}, PassCase{"StopsAtScene", 3, 10, 4},
                                           PassCase{"FlightSweepsBeyondTheFirst", 0, 420, 1},
                                           PassCase{"FlightStopsAtScene", 1, 420, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BulletTest, IgnoredTagsAreNotHit) {
  auto soldier = w().createObject("Soldier");
  soldier->setTag("Enemy");
  soldier->setPosition({0, 1, 20});
  soldier->addComponent<engine::BoxCollider>()->setSize({2, 2, 0.2f});
  auto seen = soldier->addComponent<CountingReceiver>();
  frames(1);
  fire({0, 1, 0}, {0, 1, 20});
  seconds(0.5);
  EXPECT_EQ(seen->hits, 0);
}

// Wind carries the slow bullet past the pinned victim: the kill camera must still end.
TEST_F(BulletTest, KillCameraEndsWhenTheBulletMissesTheVictim) {
  Body b = makeBody("Target", {0, 1.75f, 60});
  frames(1);
  auto bullet = fire({0, 1.75f, 0}, b.head->go().position());
  frames(1);
  ASSERT_TRUE(bullet->bulletCam);
  // Knocked off its line (wind does not carry the kill camera's slowed bullet).
  bullet->rigidBodyComp->setVelocity(bullet->rigidBodyComp->velocity() + engine::Vec3{30, 0, 0});
  auto cam = bullet->cam;
  ASSERT_TRUE(until([&] { return !bullet; }, 8.0));
  EXPECT_EQ(bullet->killCamEnd, "passed");
  EXPECT_EQ(b.damage->hp, 100);
  EXPECT_FALSE(registry->frozen());
  seconds(2.1);
  EXPECT_FALSE(cam);
  EXPECT_TRUE(game->fpsCamera->activeSelf());
  EXPECT_TRUE(game->mainCanvas->activeSelf());
}

TEST_F(BulletTest, WindDoesNotCarryTheKillCamerasBulletPastItsVictim) {
  Body b = makeBody("Target", {0, 1.75f, 60});
  frames(1);
  auto bullet = fire({0, 1.75f, 0}, b.head->go().position());
  frames(1);
  ASSERT_TRUE(bullet->bulletCam);
  // A strong side wind is set once the kill camera is running; were it applied to the slowed
  // bullet, the end reason would be passed instead of arrived.
  bullet->WindSpeed = {400, 0, 0};
  ASSERT_TRUE(until([&] { return !bullet; }, 8.0));
  EXPECT_EQ(bullet->killCamEnd, "arrived");
  EXPECT_LE(b.damage->hp, 0);
}

TEST_F(BulletTest, KillCameraEndsWhenItsBulletIsDestroyedEarly) {
  Body b = makeBody("Target", {0, 1.75f, 60});
  frames(1);
  auto bullet = fire({0, 1.75f, 0}, b.head->go().position());
  frames(1);
  ASSERT_TRUE(bullet->bulletCam);
  w().destroy(bullet->gameObject());  // as the rifle's bullet lifetime would
  // One frame is enough here: an early destruction gives the view back at once, without the
  // closing shot that follows an arrival or a miss.
  frames(1);
  EXPECT_FALSE(registry->frozen());
  EXPECT_TRUE(game->fpsCamera->activeSelf());
  EXPECT_TRUE(game->mainCanvas->activeSelf());
  EXPECT_EQ(b.damage->hp, 100);
}

TEST_F(BulletTest, KillCameraEndsAfterABoundedTime) {
  Body b = makeBody("Target", {0, 1.75f, 60});
  frames(1);
  auto bullet = fire({0, 1.75f, 0}, b.head->go().position());
  frames(1);
  ASSERT_TRUE(bullet->bulletCam);
  // Held in place: it neither arrives nor passes.
  bullet->rigidBodyComp->setIsKinematic(true);
  ASSERT_TRUE(until([&] { return !bullet; }, 10.0));
  EXPECT_EQ(bullet->killCamEnd, "timeout");
  EXPECT_FALSE(registry->frozen());
}

TEST_F(BulletTest, WithoutKillCameraTheBulletLivesItsLifeTime) {
  frames(1);
  auto bullet = fire({0, 1, 0}, {0, 1, 100});
  // The two waits bracket a life of about three seconds: still there at 2.9, gone by 3.1. The shot
  // has no target, so no hit ends it early.
  seconds(2.9);
  EXPECT_TRUE(bullet);
  seconds(0.2);
  EXPECT_FALSE(bullet);
}

}  // namespace
}  // namespace shot_test
