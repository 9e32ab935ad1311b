// Frame-loop cost per behaviour per frame: 10,000 behaviours with a trivial frame hook, against a
// plain loop of the same virtual calls over the same objects, in the same run. Also counts heap
// allocations per frame in steady state (expected: 0).

#include <benchmark/benchmark.h>

#include "bench/support/bench_support.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/engine.h"

namespace {

constexpr int kBehaviours = 10000;

class Trivial : public engine::Behaviour {
 public:
  int counter = 0;
  void update() override { ++counter; }
};

void BM_WorldFrame(benchmark::State& state) {
  engine::World world(bench_support::quietConfig());
  world.time().fixedDeltaTime = 1.0f;  // keep physics steps out of this measurement
  for (int i = 0; i < kBehaviours; ++i) world.createObject("b")->addComponent<Trivial>();
  world.advanceFrames(3);
  long before = bench_support::allocations();
  long frames = 0;
  for (auto _ : state) {
    world.frame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(bench_support::allocations() - before) / static_cast<double>(frames);
  state.counters["ns/behaviour"] = benchmark::Counter(static_cast<double>(kBehaviours) * static_cast<double>(frames),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

// The same objects, called directly: only the update hook, no other phases or flags.
void BM_PlainVirtualLoop(benchmark::State& state) {
  engine::World world(bench_support::quietConfig());
  std::vector<engine::Behaviour*> list;
  for (int i = 0; i < kBehaviours; ++i) list.push_back(world.createObject("b")->addComponent<Trivial>().get());
  long frames = 0;
  for (auto _ : state) {
    for (engine::Behaviour* b : list) b->update();
    benchmark::ClobberMemory();
    ++frames;
  }
  state.counters["ns/behaviour"] = benchmark::Counter(static_cast<double>(kBehaviours) * static_cast<double>(frames),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
