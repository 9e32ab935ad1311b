// A steady frame of a real mission makes no heap allocation: the engine's frame loop, physics
// sync, queries and scheduling, and the game's behaviours all reuse what they made at the start.
// Counted by the replaced operator new this test program links (sniper_allocation_counter).

#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/presentation.h"
#include "engine/ui/ui_system.h"
#include "game/props/jeep_stopper.h"
#include "support/world_fixture.h"
#include "tests/support/counting/allocation_counter.h"

namespace {

class SteadyFrame : public testing_support::WorldFixture {
 protected:
  // As `sniper --headless --mode M --level N` starts it, with the briefing confirmed.
  void startMission(const std::string& mode, int level) {
    engine::PhysicsWorld::of(w());
    engine::installPresentationSystems(w());
    engine::NavSystem::of(w());
    content::registerAll(w());
    ASSERT_EQ(content::applyLaunchOptions(w(), {mode, level, -1}), "");
    ASSERT_TRUE(w().loadSceneNow("GameplayScene"));
    frames(6);
    ASSERT_TRUE(engine::UiSystem::tapObjectNamed(w(), "ok"));
  }
};

TEST_F(SteadyFrame, RealMissionsAllocateNothingPerFrame) {
  struct Case {
    const char* mode;
    int level;
    double warmSeconds;  // past the start: routines begun, lists grown; Survival's spawner full
  };
  for (const Case c : {Case{"campaign", 1, 5}, Case{"campaign", 30, 5}, Case{"survival", 0, 120}}) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.level));
    restartWorld();
    startMission(c.mode, c.level);
    seconds(c.warmSeconds);
    ASSERT_EQ(w().time().timeScale, 1.0f) << "the mission is running";
    const long before = allocation_counter::count();
    frames(300);
    EXPECT_EQ(allocation_counter::count() - before, 0);
  }
}

// Events after the first of their kind reuse what it made too. On level 1 the jeep reaches its
// stopper at about 11 s: the trigger pair, the braking routine's frame, and the stopper's removal
// once the jeep stands (about 5 s later), all after other routines, pairs and removals of the start.
TEST_F(SteadyFrame, AnEventAfterTheStartAllocatesNothing) {
  startMission("campaign", 1);
  seconds(5);
  const auto stoppers = w().findObjectsOfType<JeepStopper>();
  ASSERT_EQ(stoppers.size(), 1u);
  const engine::Ref<JeepStopper> stopper = stoppers.front();
  ASSERT_FALSE(stopper->zoneTriggered()) << "the count must start before the jeep arrives";
  const long before = allocation_counter::count();
  seconds(13);
  const long made = allocation_counter::count() - before;
  EXPECT_FALSE(stopper.alive()) << "the jeep has stopped and its stopper is gone";
  EXPECT_EQ(made, 0);
}

}  // namespace
