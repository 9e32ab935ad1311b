// Navigation cost: 1,000 agents walking long paths over a 200 x 200 field of obstacles, with the
// per-frame movement (target: at most 1 ms per frame on one core) measured apart from path planning.
// Also counts heap allocations per frame of movement in steady state (expected: 0).

#include <benchmark/benchmark.h>

#include "bench/support/bench_support.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/engine.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"

namespace {

constexpr int kAgents = 1000;
constexpr float kField = 200.0f;

// Ground with a staggered grid of 3 x 3 crates every 12 units: every long path turns many times.
engine::NavGeometry field() {
  engine::NavGeometry g;
  g.addGround({0, 0, 0}, kField, kField);
  for (float x = -90; x <= 90; x += 12)
    for (float z = -90; z <= 90; z += 12) g.addBox({x + (static_cast<int>(z) % 24 == 0 ? 6.0f : 0.0f), 1.5f, z}, {3, 3, 3});
  return g;
}

struct Scene {
  engine::World world{bench_support::quietConfig()};
  std::vector<engine::Ref<engine::NavMeshAgent>> agents;
  std::vector<engine::Vec3> starts, goals;

  Scene() {
    world.time().fixedDeltaTime = 1.0f;
    auto& nav = engine::NavSystem::of(world);
    nav.build(field());
    for (int i = 0; i < kAgents; ++i) {
      // Agents start along the west edge and cross to the east edge, between crate rows.
      const float lane = -95.0f + 190.0f * static_cast<float>(i) / kAgents;
      starts.push_back({-95, 0, lane});
      goals.push_back({95, 0, -lane});
      auto o = world.createObject("Walker");
      o->setPosition(starts.back());
      agents.push_back(o->addComponent<engine::NavMeshAgent>());
    }
  }
  void planAll() {
    auto& nav = engine::NavSystem::of(world);
    nav.settings().maxPathSearchesPerFrame = kAgents;
    for (int i = 0; i < kAgents; ++i) {
      agents[i]->warp(starts[i]);
      agents[i]->setDestination(goals[i]);
    }
    nav.frameUpdate(0.0f);
  }
};

void BM_NavAgentsMove(benchmark::State& state) {
  Scene scene;
  scene.planAll();
  auto& nav = engine::NavSystem::of(scene.world);
  constexpr float kDt = 1.0f / 60.0f;
  for (int i = 0; i < 10; ++i) nav.frameUpdate(kDt);
  long allocations = 0, frames = 0, sinceReset = 0;
  for (auto _ : state) {
    // A crossing takes about a minute at 3.5 units/s; start over before anyone arrives.
    if (++sinceReset == 60 * 30) {
      state.PauseTiming();
      scene.planAll();
      for (int i = 0; i < 10; ++i) nav.frameUpdate(kDt);
      sinceReset = 0;
      state.ResumeTiming();
    }
    const long before = bench_support::allocations();
    nav.frameUpdate(kDt);
    allocations += bench_support::allocations() - before;
    ++frames;
  }
  int moving = 0;
  for (auto& a : scene.agents) moving += a->velocity().sqrLength() > 0 ? 1 : 0;
  state.counters["agents"] = kAgents;
  state.counters["moving"] = moving;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
  // Shown in seconds per agent and frame (e.g. "250n" is 250 ns).
  state.counters["per_agent"] = benchmark::Counter(static_cast<double>(frames) * kAgents,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavAgentsMove)->Unit(benchmark::kMillisecond);

// One path search per agent request: the cost the per-frame search budget spreads over frames.
void BM_NavPathPlanning(benchmark::State& state) {
  Scene scene;
  long paths = 0;
  for (auto _ : state) {
    scene.planAll();
    paths += kAgents;
  }
  // Shown in seconds per path search, across the whole field.
  state.counters["per_path"] = benchmark::Counter(static_cast<double>(paths),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavPathPlanning)->Unit(benchmark::kMillisecond);

void BM_NavMeshBuild(benchmark::State& state) {
  const engine::NavGeometry g = field();
  for (auto _ : state) benchmark::DoNotOptimize(engine::NavMesh::build(g));
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
