// Resident memory over many scene loads: the gameplay scene of Campaign level 1 loaded 100 times
// in one world, alternating with the main menu as a player's visits would. Reports the resident
// set after the first 10 loads and after all 100, and the growth between them; flat means that
// nothing of an unloaded scene stays behind.
//   build/release/bench/bench_scene_loads

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "bench/support/bench_support.h"
#include "content/content.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/presentation.h"

namespace {

// Resident set size in megabytes, from /proc/self/statm.
double residentMegabytes() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_GameplaySceneLoads(benchmark::State& state) {
  for (auto _ : state) {
    auto cfg = bench_support::quietConfig();
    cfg.paths.streamingAssets = SNIPER_SOURCE_DIR "/assets";
    cfg.paths.persistentData = std::filesystem::temp_directory_path() / ("bench-scene-loads-" + std::to_string(::getpid()));
    engine::World world(std::move(cfg));
    engine::PhysicsWorld::of(world);
    engine::installPresentationSystems(world);
    engine::NavSystem::of(world);
    content::registerAll(world);
    content::applyLaunchOptions(world, {"campaign", 1, -1});
    double afterTen = 0;
    for (int i = 1; i <= 100; ++i) {
      world.loadSceneNow("GameplayScene");
      world.advanceFrames(3);
      world.loadSceneNow("MainMenu");
      world.advanceFrames(1);
      if (i == 10) afterTen = residentMegabytes();
    }
    const double afterHundred = residentMegabytes();
    state.counters["MB after 10"] = afterTen;
    state.counters["MB after 100"] = afterHundred;
    state.counters["MB growth 10..100"] = afterHundred - afterTen;
    std::filesystem::remove_all(world.paths().persistentData);
  }
}
BENCHMARK(BM_GameplaySceneLoads)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
