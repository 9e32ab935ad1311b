// Character controllers: standing, falling, walls, steps and slopes.
#include <gtest/gtest.h>

#include "physics_scene.h"

namespace physics_test {
namespace {

class Characters : public PhysicsScene {
 protected:
  void SetUp() override {
    PhysicsScene::SetUp();
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});  // top at y = 0
    player = w().createObject("Player");
    player->setPosition({0, 3, 0});
    cc = player->addComponent<CharacterController>();
    cc->setCenter({0, 1, 0});  // feet at the object's origin
  }
  // Walks for `secondsToWalk` at `speed` with gravity, one move per frame.
  void walk(Vec3 speed, double secondsToWalk) {
    struct Walker : Behaviour {
      Vec3 speed;
      void update() override { getComponent<CharacterController>()->simpleMove(speed); }
    };
    auto walker = player->addComponent<Walker>();
    walker->speed = speed;
    seconds(secondsToWalk);
    world_->destroyBehaviour(*walker);
    frames(1);
  }
  Ref<GameObject> player;
  Ref<CharacterController> cc;
};

TEST_F(Characters, FallsAndStandsOnTheGround) {
  EXPECT_FALSE(cc->isGrounded());
  walk({}, 2);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(player->position().y, 0.0f, 0.02f);
  // Standing still keeps reporting ground.
  EXPECT_TRUE(any(cc->move({}) & CollisionFlags::Below));
  // A move straight up leaves it.
  EXPECT_FALSE(any(cc->move({0, 1, 0}) & CollisionFlags::Below));
  EXPECT_FALSE(cc->isGrounded());
}

TEST_F(Characters, StopsAtWallsAndSlidesAlongThem) {
  box("Wall", {5, 1, 0}, {1, 4, 20});  // face at x = 4.5
  walk({}, 1);
  CollisionFlags f = cc->move({10, 0, 0});
  EXPECT_TRUE(any(f & CollisionFlags::Sides));
  EXPECT_NEAR(player->position().x, 4.0f, 0.02f) << "radius 0.5 from the face";
  // Pushing diagonally into the wall slides along it.
  cc->move({1, 0, 1});
  EXPECT_NEAR(player->position().x, 4.0f, 0.02f);
  EXPECT_NEAR(player->position().z, 1.0f, 0.02f);
  // And rays hit the controller itself.
  auto hit = physics().raycast({0, 1, 1}, {1, 0, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, cc);
}

TEST_F(Characters, ClimbsLowStepsButNotHighOnes) {
  struct Case {
    float stepHeight;
    bool climbs;
  };
  const Case cases[] = {{0.2f, true}, {0.6f, false}};
  float lane = 0;
  for (Case c : cases) {
    lane += 10;  // each case in its own lane, out of the other's way
    box("Step", {3, c.stepHeight * 0.5f, lane}, {2, c.stepHeight, 4});  // front face at x = 2
    player->setPosition({0, 1, lane});
    walk({}, 1);
    walk({2, 0, 0}, 1.5);
    if (c.climbs) {
      EXPECT_GT(player->position().x, 2.2f) << c.stepHeight;
      EXPECT_NEAR(player->position().y, c.stepHeight, 0.03f) << c.stepHeight;
    } else {
      EXPECT_NEAR(player->position().x, 1.5f, 0.03f) << c.stepHeight;
      EXPECT_NEAR(player->position().y, 0.0f, 0.03f) << c.stepHeight;
    }
  }
}

}  // namespace
}  // namespace physics_test
