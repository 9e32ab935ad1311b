// Rigid bodies: gravity, kinematic and gravity switches, forces, locks, fast movers, and the
// scene transforms kept in step with the simulation.
#include <gtest/gtest.h>

#include "physics_scene.h"

namespace physics_test {
namespace {

using Bodies = PhysicsScene;

TEST_F(Bodies, AFallingBodyMovesItsObjectAndLandsOnTheGround) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  auto holder = w().createObject("Holder");
  holder->setPosition({0, 10, 0});
  auto crate = w().createObject("Crate", holder);
  crate->setLocalPosition({0, 0, 0});
  crate->addComponent<BoxCollider>();
  auto body = crate->addComponent<Rigidbody>();
  steps(25);  // 0.5 s: about 1.2 units of free fall
  EXPECT_NEAR(crate->position().y, 10 - 0.5f * 9.81f * 0.25f, 0.15f);
  EXPECT_NEAR(body->velocity().y, -9.81f * 0.5f, 0.3f);
  EXPECT_NEAR(holder->position().y, 10, 1e-6f) << "the parent stays";
  seconds(3, step());
  EXPECT_NEAR(crate->position().y, 0.5f, 0.05f) << "resting on the ground";
  EXPECT_NEAR(crate->position().x, 0, 0.01f);
}

TEST_F(Bodies, GravityAndKinematicSwitches) {
  auto o = ball("Ball", {0, 0, 0}, 0.5f);
  auto body = o->getComponent<Rigidbody>();
  steps(10);
  const float fallen = o->position().y;
  EXPECT_LT(fallen, -0.1f);

  body->setUseGravity(false);
  const Vec3 v = body->velocity();
  steps(10);
  EXPECT_NEAR(body->velocity().y, v.y, 1e-3f) << "no more acceleration";

  body->setIsKinematic(true);
  const Vec3 held = o->position();
  body->addForce({0, 1000, 0}, ForceMode::Impulse);
  steps(10);
  EXPECT_EQ(o->position(), held) << "kinematic bodies ignore velocity and forces";
  o->setPosition({5, 5, 5});  // game code moves it
  steps(1);
  EXPECT_EQ(o->position(), (Vec3{5, 5, 5}));

  body->setIsKinematic(false);
  body->setUseGravity(true);
  body->setVelocity({});
  steps(10);
  EXPECT_LT(o->position().y, 4.9f) << "falls again once dynamic";

  physics().setGravity({0, 0, 0});
  body->setVelocity({});
  const float y = o->position().y;
  steps(10);
  EXPECT_NEAR(o->position().y, y, 1e-4f) << "world gravity changed";
}

TEST_F(Bodies, ForceModes) {
  physics().setGravity({0, 0, 0});
  struct Case {
    ForceMode mode;
    float mass;
    float expectedSpeed;  // after one step with a push of 10
  };
  const Case cases[] = {
      {ForceMode::Force, 2, 10.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 2, 10.0f * 0.02f},
      {ForceMode::Impulse, 2, 10.0f / 2},
      {ForceMode::VelocityChange, 2, 10.0f},
  };
  int i = 0;
  for (const Case& c : cases) {
    ++i;
    auto o = ball("Ball" + std::to_string(i), {10.0f * i, 0, 0}, 0.5f);
    auto body = o->getComponent<Rigidbody>();
    body->setMass(c.mass);
    body->setAngularDrag(0);
    body->addForce({0, 0, 10}, c.mode);
    steps(1);
    EXPECT_NEAR(body->velocity().z, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST_F(Bodies, RotationLocksKeepOnlyTheFreeAxes) {
  physics().setGravity({0, 0, 0});
  auto o = ball("Shark", {0, 0, 0}, 0.5f);
  auto body = o->getComponent<Rigidbody>();
  body->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ |
                       RigidbodyConstraints::FreezePositionY);
  body->setAngularDrag(0);
  body->addTorque({5, 5, 5}, ForceMode::VelocityChange);
  body->setVelocity({1, 1, 1});
  steps(20);
  Vec3 w = body->angularVelocity();
  EXPECT_EQ(w.x, 0.0f);
  EXPECT_EQ(w.z, 0.0f);
  EXPECT_NEAR(w.y, 5.0f, 1e-3f);
  EXPECT_NEAR(o->position().y, 0.0f, 1e-5f);
  EXPECT_GT(o->position().x, 0.3f);
  Vec3 up = o->up();
  EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "turned about the vertical only";
}

TEST_F(Bodies, FastBodiesDoNotPassThinWalls) {
  box("Wall", {0, 0, 10}, {4, 4, 0.2f});
  auto bullet = ball("Bullet", {0, 0, 0}, 0.05f, false);
  auto body = bullet->getComponent<Rigidbody>();
  body->setVelocity({0, 0, 800});
  steps(50);
  EXPECT_LT(bullet->position().z, 10.0f);
  EXPECT_GT(bullet->position().z, 9.0f);
}

TEST_F(Bodies, ObjectsMovedByCodeMoveTheirColliders) {
  auto wall = box("Wall", {0, 0, 5});
  auto rig = w().createObject("Rig");
  auto arm = box("Arm", {0, 0, 0});
  arm->setParent(rig);
  arm->setLocalPosition({20, 0, 0});
  steps(1);
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100));

  wall->setPosition({0, 10, 5});
  rig->setPosition({-20, 0, 8});  // the arm's world position is now (0, 0, 8)
  steps(1);
  auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->go().name(), "Arm");
  EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);

  // Between steps, syncTransforms makes a move visible at once.
  arm->setPosition({0, 0, 3});
  physics().syncTransforms();
  hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);

  // A scale change resizes the volume.
  arm->setLocalScale({1, 1, 3});
  steps(1);
  hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);

  // After a re-parent the volume follows its new parent, and no longer the old one.
  auto cart = w().createObject("Cart");
  arm->setParent(cart, true);
  steps(1);
  cart->setPosition({0, 0, 2});
  rig->setPosition({50, 0, 0});
  steps(1);
  hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
}

TEST_F(Bodies, AnimatedPartsOfABodyFollowTheirObjects) {
  auto body = w().createObject("Body");
  auto head = w().createObject("Head", body);
  head->addComponent<SphereCollider>()->setRadius(0.25f);
  body->addComponent<Rigidbody>()->setIsKinematic(true);
  head->setLocalPosition({0, 0, 6});
  steps(1);
  auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5.75f, 1e-3f);
  EXPECT_EQ(hit->collider->attachedRigidbody(), body->getComponent<Rigidbody>());
}

TEST_F(Bodies, MovePositionOfAKinematicBodyAppliesAtTheStep) {
  auto o = ball("Platform", {0, 0, 0}, 0.5f);
  auto body = o->getComponent<Rigidbody>();
  body->setIsKinematic(true);
  body->movePosition({0, 0, 1});
  EXPECT_EQ(o->position(), Vec3{}) << "not before the step";
  steps(1);
  EXPECT_NEAR(o->position().z, 1.0f, 1e-6f);
  EXPECT_NEAR(body->position().z, 1.0f, 1e-6f);
}

TEST_F(Bodies, RemovingObjectsRemovesTheirColliders) {
  auto a = box("A", {0, 0, 5});
  auto b = ball("B", {0, 0, 10}, 0.5f, false);
  EXPECT_EQ(physics().colliderCount(), 2);
  EXPECT_EQ(physics().rigidbodyCount(), 1);
  w().destroy(a);
  steps(1);
  auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->go().name(), "B");
  b->setActive(false);
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100));
  EXPECT_EQ(physics().colliderCount(), 0);
  EXPECT_EQ(physics().rigidbodyCount(), 0);
  b->setActive(true);
  EXPECT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100));
  w().destroy(b);
  steps(1);
  EXPECT_EQ(physics().colliderCount(), 0);
  EXPECT_EQ(physics().rigidbodyCount(), 0);
}

TEST_F(Bodies, TemplatesNeverRegisterAndCopiesRegisterWithTheirSettings) {
  auto tmpl = w().createTemplate("Crate");
  tmpl->addComponent<BoxCollider>()->setSize({2, 2, 2});
  auto rb = tmpl->addComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setVelocity({0, 0, 1});
  EXPECT_EQ(physics().colliderCount(), 0);
  EXPECT_FALSE(physics().raycast({0, 0, -10}, {0, 0, 1}, 100));

  auto copy = w().instantiate(tmpl, {0, 0, 0}, Quat::identity());
  auto copy2 = w().instantiate(tmpl, {0, 0, 20}, Quat::identity());
  EXPECT_EQ(physics().colliderCount(), 2);
  auto hit = physics().raycast({0, 0, -10}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 9.0f, 1e-3f) << "the copied size";
  steps(50);
  EXPECT_NEAR(copy->position().z, 1.0f, 1e-3f) << "the copied velocity, no gravity";
  EXPECT_NEAR(copy2->position().y, 0.0f, 1e-5f);
}

// Bodies frozen on every axis pair only with bodies that can move: they must still hold up and
// push those, follow code moves for queries, and meet everything again once unfrozen.
TEST_F(Bodies, FullyFrozenBodiesStillStopMovingBodiesAndRejoinWhenUnfrozen) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  auto post = box("Post", {0, 1, 0});  // sunk into nothing; its top at y 1.5
  auto frozen = post->addComponent<Rigidbody>();
  frozen->setUseGravity(false);
  frozen->setConstraints(RigidbodyConstraints::FreezeAll);
  auto ballOnTop = ball("Ball", {0, 4, 0}, 0.5f);
  seconds(2, step());
  EXPECT_NEAR(ballOnTop->position().y, 2.0f, 0.05f) << "rests on the frozen post";
  EXPECT_EQ(post->position(), (Vec3{0, 1, 0})) << "nothing moves a frozen body";

  post->setPosition({5, 1, 0});  // moved by code, as agents move people
  steps(1);
  auto hit = physics().raycast({5, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->go().name(), "Post");
  EXPECT_NEAR(hit->distance, 8.5f, 1e-3f);

  post->setPosition({5, 3, 0});
  frozen->setConstraints(RigidbodyConstraints::None);
  frozen->setUseGravity(true);
  seconds(2, step());
  EXPECT_NEAR(post->position().y, 0.5f, 0.05f) << "unfrozen, it falls and lands on the ground";
}

// Kinematic bodies, and bodies frozen on every axis without gravity, are stepped alike and sleep
// while no free body could meet them. Their moves must land and be seen by queries all the same;
// once balls come they must hold them up and push them; gravity and locks switched in either order
// must make a frozen body free again.
TEST_F(Bodies, BodiesNothingCanMoveKeepTheirMovesAndMeetBallsThatComeLater) {
  box("Ground", {0, -0.5f, 0}, {60, 1, 60});
  auto platform = box("Platform", {-10, 0.5f, 0});
  auto kinematic = platform->addComponent<Rigidbody>();
  kinematic->setIsKinematic(true);
  auto post = box("Post", {10, 1, 0});
  auto frozen = post->addComponent<Rigidbody>();
  frozen->setUseGravity(false);
  frozen->setConstraints(RigidbodyConstraints::FreezeAll);
  struct Move {
    Ref<GameObject> object;
    Ref<Rigidbody> body;
    Vec3 to;
  };
  for (const Move& m : {Move{platform, kinematic, {-4, 0.5f, 0}}, Move{post, frozen, {5, 1, 0}}}) {
    m.body->movePosition(m.to);
    steps(1);
    EXPECT_NEAR(distance(m.object->position(), m.to), 0.0f, 1e-5f) << m.object->name();
    auto hit = physics().raycast(m.to + Vec3{0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit) << m.object->name();
    EXPECT_EQ(hit->collider->go().name(), m.object->name());
    EXPECT_FALSE(m.body->isSleeping()) << "never reported at rest";
  }

  auto onPost = ball("OnPost", {5, 4, 0}, 0.5f);
  auto resting = ball("Resting", {-2, 0.5f, 0}, 0.5f);
  seconds(1, step());
  EXPECT_NEAR(onPost->position().y, 2.0f, 0.05f) << "rests on the frozen post";
  EXPECT_NEAR(resting->position().x, -2.0f, 0.01f) << "not flung by the platform's earlier moves";
  for (int i = 1; i <= 60; ++i) kinematic->movePosition({-4 + 0.05f * static_cast<float>(i), 0.5f, 0}), steps(1);
  EXPECT_GT(resting->position().x, -0.1f) << "swept along by the platform, now at x " << platform->position().x;

  frozen->setUseGravity(true);  // still locked: it stays, and so does the ball on it
  seconds(1, step());
  EXPECT_EQ(post->position(), (Vec3{5, 1, 0}));
  EXPECT_NEAR(onPost->position().y, 2.0f, 0.05f);
  frozen->setConstraints(RigidbodyConstraints::None);
  seconds(2, step());
  EXPECT_NEAR(post->position().y, 0.5f, 0.05f) << "unlocked, it falls to the ground";
  EXPECT_NEAR(onPost->position().y, 1.5f, 0.1f) << "and the ball with it";

  // The balls gone, the platform sleeps again and its moves still land.
  w().destroy(onPost);
  w().destroy(resting);
  steps(1);
  platform->setPosition({-20, 0.5f, 0});
  steps(1);
  auto hit = physics().raycast({-20, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->go().name(), "Platform");
  EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
  platform->setLocalScale({1, 3, 1});  // its own volume grows with it: top at y 2
  steps(1);
  hit = physics().raycast({-20, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 8.0f, 1e-3f);
}

// Volumes moved by code while no free body exists skip the broadphase search (nothing could pair
// with them); bodies made later, and the volumes' later moves once bodies exist, must still meet.
TEST_F(Bodies, VolumesMovedWhileNothingCouldMeetThemStillMeetBodiesMadeOrMetLater) {
  box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  auto post = box("Post", {0, 1, 0});  // a frozen body, like a walking person's
  auto frozen = post->addComponent<Rigidbody>();
  frozen->setUseGravity(false);
  frozen->setConstraints(RigidbodyConstraints::FreezeAll);
  auto wall = box("Wall", {10, 1, 0}, {1, 2, 1});  // a plain fixed volume moved by code
  for (int round = 0; round < 2; ++round) {
    for (int i = 1; i <= 30; ++i) {
      post->setPosition({0.1f * static_cast<float>(i), 1, 0});
      wall->setPosition({10 + 0.1f * static_cast<float>(i), 1, 0});
      steps(1);
    }
    // Balls made over them land on them, and leave the world with nothing free in it again.
    auto onPost = ball("OnPost", {3, 4, 0}, 0.5f);
    auto onWall = ball("OnWall", {13, 5, 0}, 0.5f);
    seconds(2, step());
    EXPECT_NEAR(onPost->position().y, 2.0f, 0.05f) << "round " << round;
    EXPECT_NEAR(onWall->position().y, 2.5f, 0.05f) << "round " << round;
    w().destroy(onPost);
    w().destroy(onWall);
    steps(1);
  }
  // Balls at rest on the ground are met by both as they are moved into them: they are pushed along
  // (missed, they would stay where they lay, inside the volume).
  auto resting = ball("Resting", {6, 0.5f, 0}, 0.5f);
  auto other = ball("Other", {16, 0.5f, 0}, 0.5f);
  seconds(1, step());
  for (int i = 1; i <= 80; ++i) {
    post->setPosition({3 + 0.05f * static_cast<float>(i), 1, 0});
    wall->setPosition({13 + 0.05f * static_cast<float>(i), 1, 0});
    steps(1);
  }
  EXPECT_GT(resting->position().x, 7.5f) << "pushed by the post, now at x " << post->position().x;
  EXPECT_GT(other->position().x, 16.2f) << "pushed by the wall, now at x " << wall->position().x;
}

// With no free body about, a body nothing can move has its box made by the sync from the box its
// compound keeps in the body's frame, and the short step makes no boxes at all: the boxes must
// follow the body's turns, its parts' moves and sizes, and a controller's object moved by code.
TEST_F(Bodies, BoxesFollowTurnsPartsSizesAndControllersWhileNoFreeBodyIsAbout) {
  auto rig = w().createObject("Rig");
  rig->setPosition({0, 1, 0});
  rig->addComponent<Rigidbody>()->setIsKinematic(true);
  auto arm = w().createObject("Arm", rig);
  arm->setLocalPosition({5, 0, 0});
  auto armBox = arm->addComponent<BoxCollider>();
  auto person = w().createObject("Person");
  person->setPosition({-10, 0, 0});
  person->addComponent<CharacterController>();
  auto hitAt = [&](Vec3 at) -> std::string {
    auto hit = physics().raycast(Vec3{at.x, 20, at.z}, {0, -1, 0}, 40);
    return hit ? hit->collider->go().name() : "";
  };
  auto armAt = [&](Vec3 local) { return rig->position() + rig->rotation() * local; };
  for (const bool freeBody : {false, true}) {
    SCOPED_TRACE(freeBody ? "a free body about" : "no free body");
    if (freeBody) ball("Ball", {30, 0.5f, 30}, 0.5f, false);
    rig->setRotation(Quat::identity());
    arm->setLocalPosition({5, 0, 0});
    armBox->setSize({5, 1, 1});  // its far end at 7.5 units out
    steps(1);
    EXPECT_EQ(hitAt(armAt({7.3f, 0, 0})), "Arm");
    rig->setRotation(Quat::euler(0, 60, 0));
    steps(1);
    EXPECT_EQ(hitAt(armAt({7.3f, 0, 0})), "Arm") << "turned with its body";
    EXPECT_EQ(hitAt({7.3f, 0, 0}), "");
    arm->setLocalPosition({8, 0, 0});
    steps(1);
    EXPECT_EQ(hitAt(armAt({10.3f, 0, 0})), "Arm") << "moved on its body";
    armBox->setSize({7, 1, 1});
    rig->setRotation(Quat::euler(0, 120, 0));
    steps(1);
    EXPECT_EQ(hitAt(armAt({11.3f, 0, 0})), "Arm") << "grown and turned";
    person->setPosition({-10, 0, freeBody ? -10.0f : 10.0f});
    steps(1);
    EXPECT_EQ(hitAt(person->position()), "Person") << "the controller's volume moved with its object";
  }
}

}  // namespace
}  // namespace physics_test
