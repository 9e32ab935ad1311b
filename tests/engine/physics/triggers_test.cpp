// Trigger volumes: both sides are told once per entry, and once per exit.
#include <gtest/gtest.h>

#include "physics_scene.h"

namespace physics_test {
namespace {

class Triggers : public PhysicsScene {
 protected:
  void SetUp() override {
    PhysicsScene::SetUp();
    zone = box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    zoneLog = zone->addComponent<TriggerLog>();
  }
  // A ball body, gravity off, `x` units along X.
  Ref<GameObject> mover(float x) {
    auto m = ball("Mover", {x, 0, 0}, 0.25f, false);
    moverLog = m->addComponent<TriggerLog>();
    return m;
  }
  Ref<GameObject> zone;
  Ref<TriggerLog> zoneLog;
  Ref<TriggerLog> moverLog;
};

TEST_F(Triggers, EnterAndExitOnBothSidesOncePerEntry) {
  auto m = mover(-3);
  auto body = m->getComponent<Rigidbody>();
  body->setVelocity({5, 0, 0});
  seconds(1.2, step());  // x: -3 -> 3, through the zone
  EXPECT_EQ(zoneLog->calls, (std::vector<std::string>{"enter:Mover", "exit:Mover"}));
  EXPECT_EQ(moverLog->calls, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));

  body->setVelocity({-5, 0, 0});
  seconds(0.6, step());  // back inside
  EXPECT_EQ(zoneLog->count("enter:Mover"), 2);
  EXPECT_EQ(zoneLog->count("exit:Mover"), 1);
  body->setVelocity({});
  steps(10);  // resting inside: no repeats
  EXPECT_EQ(zoneLog->count("enter:Mover"), 2);
  EXPECT_EQ(moverLog->count("enter:Zone"), 2);
}

TEST_F(Triggers, KinematicAndCharacterMoversEnterStaticTriggers) {
  // A kinematic body moved by game code, and a character controller walked in.
  auto bullet = w().createObject("Bullet");
  bullet->setPosition({0, 0, -5});
  bullet->addComponent<SphereCollider>()->setRadius(0.1f);
  bullet->addComponent<Rigidbody>()->setIsKinematic(true);
  auto player = w().createObject("Player");
  player->setPosition({5, 0, 0});
  auto cc = player->addComponent<CharacterController>();
  steps(1);
  EXPECT_TRUE(zoneLog->calls.empty());

  bullet->setPosition({0, 0, 0.5f});
  cc->move({-4, 0, 0});
  steps(1);
  EXPECT_EQ(zoneLog->count("enter:Bullet"), 1);
  EXPECT_EQ(zoneLog->count("enter:Player"), 1);
}

TEST_F(Triggers, AMovingTriggerMeetsStaticVolumesAndTellsTheBodyObject) {
  // The trigger sits on a child of the body; calls go to the child and to the body's object.
  auto target = box("Flesh", {0, 0, 10});
  auto targetLog = target->addComponent<TriggerLog>();
  auto shot = w().createObject("Shot");
  auto tip = w().createObject("Tip", shot);
  tip->setLocalPosition({0, 0, 0.5f});
  auto sensor = tip->addComponent<SphereCollider>();
  sensor->setIsTrigger(true);
  sensor->setRadius(0.2f);
  auto shotBody = shot->addComponent<Rigidbody>();
  shotBody->setUseGravity(false);
  auto shotLog = shot->addComponent<TriggerLog>();
  auto tipLog = tip->addComponent<TriggerLog>();
  shot->setPosition({0, 0, 5});
  shotBody->setVelocity({0, 0, 10});
  seconds(0.5, step());
  EXPECT_EQ(targetLog->count("enter:Tip"), 1);
  EXPECT_EQ(tipLog->count("enter:Flesh"), 1);
  EXPECT_EQ(shotLog->count("enter:Flesh"), 1);
  EXPECT_EQ(zoneLog->calls.size(), 0u) << "static trigger vs static box without a body never reports";
}

TEST_F(Triggers, StaticOverlapsWithoutBodiesReportNothing) {
  box("Ground", {0, -1, 0}, {10, 1, 10});
  steps(5);
  EXPECT_TRUE(zoneLog->calls.empty());
}

TEST_F(Triggers, ADestroyedOrDisabledColliderEndsItsPairsSilently) {
  auto m = mover(0);  // starts inside
  steps(1);
  ASSERT_EQ(zoneLog->count("enter:Mover"), 1);
  m->getComponent<SphereCollider>()->setEnabled(false);
  steps(2);
  EXPECT_EQ(zoneLog->count("exit:Mover"), 0);
  m->getComponent<SphereCollider>()->setEnabled(true);
  steps(1);
  EXPECT_EQ(zoneLog->count("enter:Mover"), 2) << "enabling again is a new entry";
  w().destroy(m);
  steps(2);
  EXPECT_EQ(zoneLog->count("exit:Mover"), 0);
  EXPECT_EQ(physics().colliderCount(), 1);
}

TEST_F(Triggers, AHandlerMayDestroyBothSides) {
  // Like a mine: the first entry destroys the mover and the zone itself.
  struct Mine : Behaviour {
    int hits = 0;
    void onTriggerEnter(Collider& other) override {
      ++hits;
      world().destroy(other.gameObject());
      world().destroy(gameObject());
    }
  };
  auto mine = zone->addComponent<Mine>();
  auto a = mover(0);
  auto b = ball("Second", {0.5f, 0, 0}, 0.25f, false);
  steps(1);
  EXPECT_EQ(mine->hits, 1) << "calls for the zone stop once it is destroyed";
  EXPECT_FALSE(zone);
  EXPECT_NE(a.alive(), b.alive()) << "one of the two balls went with it";
  steps(1);
  EXPECT_EQ(physics().colliderCount(), 1);
}

}  // namespace
}  // namespace physics_test
