// Frame-loop cost per behaviour per frame: 10,000 behaviours with a trivial frame hook, against a
// plain loop of the same virtual calls over the same objects, in the same run. Also counts heap
// allocations per frame in steady state (expected: 0).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/engine.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kBehaviours = 10000;

class Trivial : public engine::Behaviour {
 public:
  int counter = 0;
  void update() override { ++counter; }
};

engine::WorldConfig quietConfig() {
  engine::WorldConfig c;
  c.prefs = std::make_unique<engine::MemoryPrefs>();
  c.device = std::make_unique<engine::FakeDevice>();
  c.paths = {std::filesystem::temp_directory_path(), std::filesystem::temp_directory_path()};
  c.echoLog = false;
  return c;
}

void BM_WorldFrame(benchmark::State& state) {
  engine::World world(quietConfig());
  world.time().fixedDeltaTime = 1.0f;  // keep physics steps out of this measurement
  for (int i = 0; i < kBehaviours; ++i) world.createObject("b")->addComponent<Trivial>();
  world.advanceFrames(3);
  long before = gAllocations.load();
  long frames = 0;
  for (auto _ : state) {
    world.frame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames);
  state.counters["ns/behaviour"] = benchmark::Counter(static_cast<double>(kBehaviours) * static_cast<double>(frames),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

// The same objects, called directly: only the update hook, no other phases or flags.
void BM_PlainVirtualLoop(benchmark::State& state) {
  engine::World world(quietConfig());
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
