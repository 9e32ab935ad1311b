// The navigation mesh of a scene comes from its static colliders.
#include <gtest/gtest.h>

#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Builds a flat ground with five equal walls, then checks through mesh raycasts and walking agents
// which walls block the way. The walls differ only in one setting each, so a differing ray result
// points to that setting. The objects are in place before a test first asks for the mesh, because
// that request builds it from the scene.
class NavSceneTest : public testing_support::WorldFixture {
 protected:
  // A 6 x 2 x 1 box across the line x = `x` from z -6 to 6.
  Ref<GameObject> wall(const char* name, float x) {
    auto o = w().createObject(name);
    o->setPosition({x, 1, 0});
    // Scaled about its centre at y 1, the wall spans y 0 to 2, x - 3 to x + 3 and z -0.5 to 0.5.
    o->setLocalScale({6, 2, 1});
    o->addComponent<BoxCollider>();
    return o;
  }
  void SetUp() override {
    WorldFixture::SetUp();
    auto ground = w().createObject("Ground");
    ground->setPosition({0, -0.5f, 0});
    // The top lies at y 0, the height of the rays and agents.
    ground->addComponent<BoxCollider>()->setSize({60, 1, 30});
    // Walls stand 10 apart and are 6 wide, leaving gaps of 4, so a ray along one wall's centre
    // line cannot meet its neighbour.
    wall("Static", 0);
    wall("Trigger", 10)->getComponent<BoxCollider>()->setIsTrigger(true);
    wall("Falling", -10)->addComponent<Rigidbody>();
    auto kinematic = wall("Kinematic", -20);
    kinematic->addComponent<Rigidbody>()->setIsKinematic(true);
    wall("Inactive", 20)->setActive(false);
  }
};

TEST_F(NavSceneTest, OnlySolidStillCollidersShapeTheMesh) {
  NavMesh* mesh = NavSystem::of(w()).mesh();  // built from the scene on first use
  ASSERT_TRUE(mesh);
  struct Case { const char* what; float x; bool blocked; };
  const Case cases[] = {
      {"static box", 0, true},
      {"kinematic body", -20, true},
      {"trigger", 10, false},
      {"body the simulation moves", -10, false},
      {"inactive object", 20, false},
  };
  for (const Case& c : cases) {
    const NavRaycastHit hit = mesh->raycast({c.x, 0, -6}, {c.x, 0, 6});
    EXPECT_EQ(hit.hit, c.blocked) << c.what;
  }
}

TEST_F(NavSceneTest, AgentsWalkAroundSceneObstaclesWithoutAnExplicitBuild) {
  auto o = w().createObject("Walker");
  o->setPosition({0, 0, -6});
  auto agent = o->addComponent<NavMeshAgent>();
  ASSERT_TRUE(agent->setDestination({0, 0, 6}));
  seconds(8.0);
  EXPECT_LT(distance(o->position(), {0, 0, 6}), 0.1f);
}

TEST_F(NavSceneTest, EachLoadedSceneGetsItsOwnMesh) {
  // "Open" has the ground but no wall; agents there walk straight through where the wall stood.
  w().registerScene("Open", [](World& world) {
    auto ground = world.createObject("Ground");
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->setSize({60, 1, 30});
    auto o = world.createObject("Walker");
    o->setPosition({0, 0, -6});
    o->addComponent<NavMeshAgent>();
  });
  // Asking here builds the first scene's mesh before the load, so a stale mesh would show up in
  // the last check.
  ASSERT_TRUE(NavSystem::of(w()).mesh()->raycast({0, 0, -6}, {0, 0, 6}).hit);
  ASSERT_TRUE(w().loadSceneNow("Open"));
  auto agent = w().findObjectOfType<NavMeshAgent>();
  ASSERT_TRUE(agent->setDestination({0, 0, 6}));
  frames(1);
  // Just start and end: a detour round a wall would need at least one more corner.
  EXPECT_EQ(agent->pathCorners().size(), 2u);
  EXPECT_FALSE(NavSystem::of(w()).mesh()->raycast({0, 0, -6}, {0, 0, 6}).hit);
}

}  // namespace
