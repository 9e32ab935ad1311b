// The headless frame of real missions: Campaign levels 1 and 30 and Survival, each warmed up past
// its start (Survival long enough for its spawner to fill), then timed frame by frame. Reports how
// many times faster than real time the frame runs and the heap allocations per frame (goal: 0).
//
//   build/release/bench/bench_frame                  all three
//   taskset -c 2 build/release/bench/bench_frame     on one core, as the goal is stated

#include <benchmark/benchmark.h>

#include "bench/support/mission.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void runMission(benchmark::State& state, const std::string& mode, int level, double warmSeconds) {
  auto world = bench_support::startMission(mode, level);
  world->advanceSeconds(warmSeconds, kFrame);
  const long before = bench_support::allocations();
  long frames = 0;
  for (auto _ : state) {
    world->frame(kFrame);
    ++frames;
  }
  const double n = static_cast<double>(frames);
  state.counters["allocs/frame"] = static_cast<double>(bench_support::allocations() - before) / n;
  // Game seconds per second of this thread's time.
  state.counters["x_realtime"] = benchmark::Counter(n * kFrame, benchmark::Counter::kIsRate);
  state.counters["objects"] = static_cast<double>(world->objects().size());
}

void BM_Campaign1(benchmark::State& state) { runMission(state, "campaign", 1, 10); }
void BM_Campaign30(benchmark::State& state) { runMission(state, "campaign", 30, 10); }
void BM_Survival(benchmark::State& state) { runMission(state, "survival", 0, 120); }
BENCHMARK(BM_Campaign1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Campaign30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Survival)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
