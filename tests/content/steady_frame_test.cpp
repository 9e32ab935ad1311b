// A steady frame of a real mission makes no heap allocation: the engine's frame loop, physics
// sync, queries and scheduling, and the game's behaviours all reuse what they made at the start.
// Counted by replacing operator new in this test program.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "content/content.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/presentation.h"
#include "engine/ui/ui_system.h"
#include "support/world_fixture.h"

namespace {
std::atomic<long> gAllocations{0};
}

// Every plain form is replaced, so that whatever one form allocates another frees consistently
// (the sanitizers check the pairs); the aligned forms keep the library's own pair.
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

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
    const long before = gAllocations.load();
    frames(300);
    EXPECT_EQ(gAllocations.load() - before, 0);
  }
}

}  // namespace
