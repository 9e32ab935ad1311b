// Agents walking over the navigation mesh, driven through the world's frames as the game does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/render/height_field.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Walks navigation agents over small meshes and checks where they go, when their paths are
// planned, and what stopping, pausing, moving, copying or removing them does. SetUp builds ground
// with a wall between kStart and kGoal, and an island apart from it; the hill test builds its own
// ground instead. setDestination() only queues a path search, and the frames that follow plan and
// walk, so tests step the world before they look at paths or positions. Walks along x = 6 pass
// beside the wall in a straight line.
constexpr Vec3 kStart{0, 0, -6};
constexpr Vec3 kGoal{0, 0, 6};

class NavAgentTest : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // 30 x 30 ground with a 6-wide wall standing across the straight line from kStart to kGoal.
    NavGeometry g;
    g.addGround({0, 0, 0}, 30, 30);
    g.addBox({0, 1, 0}, {6, 2, 1});
    g.addGround({0, 0, 40}, 10, 10);  // an island nobody can walk to
    ASSERT_TRUE(nav().build(g));
  }
  NavSystem& nav() { return NavSystem::of(w()); }
  Ref<NavMeshAgent> agent(Vec3 at = kStart, const char* name = "Agent") {
    auto o = w().createObject(name);
    // Placed before the component is added, so the agent starts out at this point.
    o->setPosition(at);
    return o->addComponent<NavMeshAgent>();
  }
  // The wall reaches 3 units in x and 0.5 in z from its centre; the extra 0.2 also rejects an
  // agent whose centre comes that close to a face.
  static bool insideWall(Vec3 p) { return std::abs(p.x) < 3.2f && std::abs(p.z) < 0.7f; }
};

// Runs the same walk once for each stopping distance listed below, 0 and 2.
class StoppingDistance : public NavAgentTest, public ::testing::WithParamInterface<float> {};

TEST_P(StoppingDistance, WalksAroundTheWallAndStopsWithinStoppingDistance) {
  auto a = agent();
  a->stoppingDistance = GetParam();
  ASSERT_TRUE(a->setDestination(kGoal));
  frames(1);
  ASSERT_TRUE(a->hasPath());
  // A straight path would have two corners, its ends; a third means at least one turn around the
  // wall.
  EXPECT_GE(a->pathCorners().size(), 3u);

  // Read after the first frame, because the remaining distance is infinite while the search is
  // still pending.
  float lastRemaining = a->remainingDistance();
  bool facedTravel = false;
  for (int i = 0; i < 60 * 10; ++i) {
    frames(1);
    const Vec3 p = a->go().position();
    ASSERT_FALSE(insideWall(p)) << "frame " << i << ": " << p.x << ", " << p.z;
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    const float remaining = a->remainingDistance();
    // The distance left may not grow from frame to frame; the small allowance is for rounding.
    EXPECT_LE(remaining, lastRemaining + 1e-3f) << "frame " << i;
    lastRemaining = remaining;
    const Vec3 v = a->velocity();
    // Facing is judged only near full speed, where the velocity has a clear direction; a dot
    // product above 0.95 means within about 18 degrees.
    if (v.length() > 0.9f * a->speed && dot(a->go().forward(), v.normalized()) > 0.95f) facedTravel = true;
  }
  EXPECT_TRUE(facedTravel) << "the agent never turned to face where it went";
  const float left = distance(a->go().position(), kGoal);
  EXPECT_LE(left, GetParam() + 0.1f);
  // Catches an agent that stops too late when the distance is 2; with 0 the bound is negative and
  // cannot fail.
  EXPECT_GE(left, GetParam() - 0.1f) << "ran past the stopping distance";
  EXPECT_EQ(a->velocity(), Vec3{});
  EXPECT_LE(a->remainingDistance(), GetParam() + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(NavAgent, StoppingDistance, ::testing::Values(0.0f, 2.0f));

TEST_F(NavAgentTest, KeepsToTheSurfaceOfAHill) {
  // A ridge along X: up 3 units over 10 and down again, walked straight across.
  HeightField field(31, 31, 1.0f);
  // The height is 3 at z = 0 and falls by 0.3 per unit, so it is 1.5 at z = 5 and reaches 0 at z =
  // 10; past that the callers clamp it to 0.
  auto ground = [](float z) { return 3.0f - 0.3f * std::abs(z); };
  for (int r = 0; r < field.rows; ++r)
    for (int c = 0; c < field.columns; ++c) field.at(c, r) = std::max(0.0f, ground(r - 15.0f));
  NavGeometry g;
  // 31 samples one unit apart span 30 units, so starting at -15 centres the field on the origin
  // and row r lies at z = r - 15.
  g.addHeightField(field, {{-15, 0, -15}, Quat::identity(), Vec3::one()});
  ASSERT_TRUE(nav().build(g));
  auto a = agent({0, 0, -12});
  ASSERT_TRUE(a->setDestination({0, 0, 12}));
  float highest = 0;
  for (int i = 0; i < 60 * 10; ++i) {
    frames(1);
    const Vec3 p = a->go().position();
    EXPECT_NEAR(p.y, std::max(0.0f, ground(p.z)), 0.2f) << "at z " << p.z;
    highest = std::max(highest, p.y);
  }
  // The crest is 3 units high, so this shows that the agent went over the top.
  EXPECT_GT(highest, 2.7f);
  EXPECT_LT(distance(a->go().position(), {0, 0, 12}), 0.1f);
}

TEST_F(NavAgentTest, IsStoppedHoldsTheAgentAndKeepsItsPath) {
  auto a = agent({6, 0, -6});
  a->setDestination({6, 0, 6});
  seconds(1.0);
  a->isStopped = true;
  // Gives the stop one frame to take effect before the position is taken as the one to hold.
  frames(1);
  const Vec3 held = a->go().position();
  seconds(1.0);
  EXPECT_EQ(a->go().position(), held);
  EXPECT_EQ(a->velocity(), Vec3{});
  EXPECT_TRUE(a->hasPath());

  // No new destination is given: the agent must go on along the path it kept.
  a->isStopped = false;
  seconds(1.0);
  EXPECT_GT(a->go().position().z, held.z + 1.0f);
}

TEST_F(NavAgentTest, PausedTimeLeavesAgentsWhereTheyStand) {
  auto a = agent({6, 0, -6});
  w().time().timeScale = 0;
  ASSERT_TRUE(a->setDestination({6, 0, 6}));
  // The path is planned in this frame although scaled time stands still; only the walking waits.
  frames(1);
  const Vec3 at = a->go().position();
  frames(60);
  EXPECT_EQ(a->go().position(), at);
  EXPECT_EQ(a->velocity(), Vec3{});
  EXPECT_TRUE(a->hasPath()) << "planning goes on while paused";
  EXPECT_FALSE(a->pathPending());

  w().time().timeScale = 1;
  seconds(1.0);
  EXPECT_GT(a->go().position().z, at.z + 1.0f);
}

TEST_F(NavAgentTest, PathSearchesAreSpreadOverFramesByTheBudget) {
  // Ten requests at four a frame leave 6, then 2, then 0 waiting.
  nav().settings().maxPathSearchesPerFrame = 4;
  std::vector<Ref<NavMeshAgent>> agents;
  for (int i = 0; i < 10; ++i) {
    agents.push_back(agent({-10.0f + 2 * i, 0, -10}));
    ASSERT_TRUE(agents.back()->setDestination({-10.0f + 2 * i, 0, 10}));
  }
  auto pending = [&] {
    int n = 0;
    for (auto& a : agents) n += a->pathPending() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(pending(), 10);
  EXPECT_TRUE(std::isinf(agents.back()->remainingDistance()));
  frames(1);
  // Oldest requests first; those still waiting stand where they are.
  for (int i = 0; i < 10; ++i) {
    // The first four agents asked first and were served in this frame; the other six still wait.
    EXPECT_EQ(agents[i]->pathPending(), i >= 4) << i;
    if (i >= 4) {
      EXPECT_EQ(agents[i]->go().position().z, -10.0f) << i;
    }
  }
  // The counts left after the second and third frames: 6 - 4 = 2, then none.
  const int expected[] = {2, 0};
  for (int left : expected) {
    frames(1);
    EXPECT_LE(nav().pathSearchesLastFrame(), 4);
    EXPECT_EQ(pending(), left);
  }
  for (auto& a : agents) {
    EXPECT_TRUE(a->hasPath());
    EXPECT_FALSE(std::isinf(a->remainingDistance()));
  }
  // Asking again while waiting does not queue twice.
  for (auto& a : agents) a->setDestination({0, 0, 12});
  // Each agent has asked twice by now, yet the queue holds 10 entries and not 20: a new request
  // replaces the agent's waiting one.
  for (auto& a : agents) a->setDestination({0, 0, 13});
  EXPECT_EQ(nav().queuedPathRequests(), 10);
}

TEST_F(NavAgentTest, UnreachableAndOffMeshDestinations) {
  auto a = agent({0, 0, 10});
  // The island is reachable by sight only: the agent walks to the nearest point it can reach.
  ASSERT_TRUE(a->setDestination({0, 0, 40}));
  seconds(6.0);
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Partial);
  // The ground ends at z = 15, and the mesh stops short of that edge by the agent's radius of 0.5.
  EXPECT_NEAR(a->go().position().z, 15.0f - 0.5f, 0.3f);
  EXPECT_EQ(a->velocity(), Vec3{});
  // Nothing of the mesh near the target at all: refused, and the old destination stands.
  EXPECT_FALSE(a->setDestination({200, 0, 200}));
  EXPECT_EQ(a->destination(), (Vec3{0, 0, 40}));
  // A disabled agent takes no destination.
  a->setEnabled(false);
  EXPECT_FALSE(a->setDestination(kGoal));
}

TEST_F(NavAgentTest, WarpMovesAtOnceAndDropsThePath) {
  auto a = agent();
  a->setDestination(kGoal);
  frames(10);
  // The target is half a unit above the ground; the agent is put on the surface below it.
  ASSERT_TRUE(a->warp({10, 0.5f, 10}));
  EXPECT_NEAR(a->go().position().x, 10.0f, 0.05f);
  EXPECT_NEAR(a->go().position().y, 0.0f, 0.2f);
  EXPECT_FALSE(a->hasPath());
  // With the path dropped, thirty more frames must not carry the agent off towards the old goal.
  frames(30);
  EXPECT_NEAR(a->go().position().z, 10.0f, 0.05f);
  // There is no mesh near this point, so the warp is refused.
  EXPECT_FALSE(a->warp({100, 0, 100}));
}

TEST_F(NavAgentTest, AgentMovedByGameCodeWalksOnFromThere) {
  auto a = agent({6, 0, -6});
  a->setDestination({6, 0, 6});
  frames(10);
  // This moves the object behind the agent's back. The straight line from here to the goal crosses
  // the wall, so the agent has to find a way around it from its new place.
  a->go().setPosition({-6, 0, -6});
  seconds(6.0);
  EXPECT_LT(distance(a->go().position(), {6, 0, 6}), 0.1f);
}

TEST_F(NavAgentTest, CopiesTakeSettingsButNotTheWalk) {
  auto original = agent({6, 0, -6});
  original->speed = 7;
  original->stoppingDistance = 1.5f;
  original->setDestination({6, 0, 6});
  frames(5);
  // Makes sure that the original is on its way, as otherwise a copy without a path would prove
  // nothing.
  ASSERT_TRUE(original->hasPath());

  auto copyObject = w().instantiate(original->gameObject());
  auto copy = copyObject->getComponent<NavMeshAgent>();
  EXPECT_EQ(copy->speed, 7);
  EXPECT_EQ(copy->stoppingDistance, 1.5f);
  EXPECT_FALSE(copy->hasPath());
  EXPECT_FALSE(copy->pathPending());
  EXPECT_EQ(copy->velocity(), Vec3{});
  const Vec3 at = copyObject->position();
  // A copy that had quietly taken over the walk would move during these frames.
  frames(30);
  EXPECT_EQ(copyObject->position(), at);

  // An agent on a template never registers; its copies do.
  const int before = nav().agentCount();
  auto tmpl = w().createTemplate("Walker");
  tmpl->addComponent<NavMeshAgent>()->speed = 2;
  EXPECT_EQ(nav().agentCount(), before);
  auto spawned = w().instantiate(tmpl, {-6, 0, -6}, Quat::identity());
  // The copy's agent is registered as soon as it is instantiated, before a frame runs.
  EXPECT_EQ(nav().agentCount(), before + 1);
  EXPECT_TRUE(spawned->getComponent<NavMeshAgent>()->setDestination({-6, 0, 6}));
}

TEST_F(NavAgentTest, DisablingOrDestroyingAnAgentMidWalkIsSafe) {
  auto a = agent();
  auto b = agent({6, 0, -6}, "Other");
  a->setDestination(kGoal);
  b->setDestination({6, 0, 6});
  frames(5);
  b->setEnabled(false);
  // Disabling drops the path at once, without waiting for a frame.
  EXPECT_FALSE(b->hasPath());
  const Vec3 bAt = b->go().position();
  w().destroy(a->gameObject());
  b->setDestination({6, 0, 6});  // refused while disabled
  frames(30);
  // One agent was destroyed and the other is disabled, so neither is counted.
  EXPECT_EQ(nav().agentCount(), 0);
  EXPECT_EQ(b->go().position(), bAt);
  // Enabled again, the same agent must accept a destination and walk all the way.
  b->setEnabled(true);
  ASSERT_TRUE(b->setDestination({6, 0, 6}));
  seconds(5.0);
  EXPECT_LT(distance(b->go().position(), {6, 0, 6}), 0.1f);
}

}  // namespace
