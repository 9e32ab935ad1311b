// A headless Survival run of 300 simulated seconds with the spawner full: every spawn position
// holds a living predator that chases and bites a player who cannot die, in the real gameplay
// scene (DesertNight arena, HUD, wave banners, timer), as `sniper --headless --mode survival
// --seconds 300` runs it. Reports how many times faster than real time it runs on one core (by the
// wall clock, and by the thread's CPU time, which other work on the machine does not inflate), the
// share of frames with the spawner full, and heap allocations per frame once full.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "bench/support/bench_support.h"
#include "content/content.h"
#include "content/gameplay_scene.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/presentation.h"
#include "game/characters/shark_spawner.h"
#include "game/combat/damage_manager.h"
#include "game/core/game_play.h"

namespace {

constexpr double kSimulatedSeconds = 300.0;

// CPU seconds this thread has used: what the run costs one core, whatever else the machine runs.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
constexpr float kFrame = 1.0f / 60.0f;

void BM_SurvivalThreeHundredSeconds(benchmark::State& state) {
  double full = 0, frames = 0, ratio = 0, cpuRatio = 0, allocsPerFrame = 0;
  for (auto _ : state) {
    auto cfg = bench_support::quietConfig();
    cfg.paths.streamingAssets = SNIPER_SOURCE_ASSETS;
    engine::World world(std::move(cfg));
    engine::PhysicsWorld::of(world);
    engine::installPresentationSystems(world);
    engine::NavSystem::of(world);
    content::registerAll(world);
    content::applyLaunchOptions(world, {"survival", 0, -1});
    world.loadSceneNow(content::kGameplayScene);
    world.advanceFrames(2, kFrame);
    content::scriptHooks().tap(world, "ok");
    auto gp = GamePlay::instance;
    if (auto body = gp->player->getComponent<DamageManager>()) body->hp = body->maxHp = 1 << 30;
    auto spawner = gp->survivalMode.spawner->getComponent<SharkSpawner>();
    const int positions = static_cast<int>(spawner->enemyPositions.size());

    const auto began = std::chrono::steady_clock::now();
    const double cpuBegan = threadCpuSeconds();
    long allocsWhenFull = -1, framesWhenFull = 0;
    const long n = static_cast<long>(kSimulatedSeconds / kFrame);
    for (long f = 0; f < n; ++f) {
      world.frame(kFrame);
      if (spawner->AliveCount() == positions) {
        full += 1;
        if (allocsWhenFull < 0) allocsWhenFull = bench_support::allocations();
        else ++framesWhenFull;
      }
      frames += 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ratio = kSimulatedSeconds / wall;
    cpuRatio = kSimulatedSeconds / (threadCpuSeconds() - cpuBegan);
    if (framesWhenFull > 0)
      allocsPerFrame = static_cast<double>(bench_support::allocations() - allocsWhenFull) / static_cast<double>(framesWhenFull);
  }
  state.counters["xRealTime"] = ratio;
  state.counters["xRealTimeCpu"] = cpuRatio;
  state.counters["fullShare"] = frames > 0 ? full / frames : 0;
  state.counters["allocs/frame"] = allocsPerFrame;
}
BENCHMARK(BM_SurvivalThreeHundredSeconds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
