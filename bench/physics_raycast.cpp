// Ray casts per second against 10,000 colliders: our queries (layer and trigger filtering, the hit
// turned into a RaycastHit with a reference to its collider) against Bullet's own rayTest with its
// stock callbacks on the same Bullet world, in the same run. Also counts heap allocations per query
// in steady state (expected: 0 for raycast and for raycastAll into a reused vector).

#include <benchmark/benchmark.h>

#include "bench/support/bench_support.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_internal.h"

namespace {

using namespace engine;

// With the 500 walkers' two parts each this makes 10,000 colliders; change either count and the
// figure in the results' description no longer holds.
constexpr int kStaticColliders = 9000;
constexpr int kBodies = 500;  // two parts each
constexpr int kRays = 4096;
constexpr float kRayLength = 1000.0f;
// Bit n stands for layer n: the low byte EB clears bits 2 and 4, the high byte D3 clears 26, 27
// and 29.
constexpr LayerMask kShotMask = 0xD3FFFFEBu;  // every layer but 2, 4, 26, 27, 29

// The physics pointer refers into the World on the heap, so it stays valid when the Scene is moved
// and must not outlive the world.
struct Scene {
  std::unique_ptr<World> world;
  PhysicsWorld* physics = nullptr;
  std::vector<Vec3> origins, directions;
};

// Scattered over 1 km by 1 km: crates, poles, rocks and people, like a large level.
Scene& scene() {
  // Built once, on the first call, and shared by every benchmark here. None of them advances the
  // world afterwards, so they all query the same colliders. Each calls scene() before its loop,
  // which keeps the building out of the timing.
  static Scene s = [] {
    Scene sc;
    sc.world = std::make_unique<World>(bench_support::quietConfig());
    World& w = *sc.world;
    sc.physics = &PhysicsWorld::of(w);
    // Props, walkers and rays draw from this one generator in turn, so an added or reordered draw
    // changes everything placed after it.
    Random& rng = w.random();
    auto spot = [&] { return Vec3{rng.range(-500.0f, 500.0f), rng.range(0.0f, 8.0f), rng.range(-500.0f, 500.0f)}; };
    for (int i = 0; i < kStaticColliders; ++i) {
      auto o = w.createObject("Prop");
      o->setPosition(spot());
      // 32 and 3 share no factor, so over 96 props each shape meets each layer once: prop 33 is a
      // box on layer 1, prop 34 a sphere on layer 2.
      o->setLayer(i % 32);
      o->setEulerAngles({0, rng.range(0.0f, 360.0f), 0});
      switch (i % 3) {
        case 0: o->addComponent<BoxCollider>()->setSize({rng.range(0.5f, 4.0f), rng.range(0.5f, 4.0f), rng.range(0.5f, 4.0f)}); break;
        case 1: o->addComponent<SphereCollider>()->setRadius(rng.range(0.3f, 2.0f)); break;
        default: o->addComponent<CapsuleCollider>()->setRadius(rng.range(0.2f, 0.8f)); break;
      }
    }
    for (int i = 0; i < kBodies; ++i) {
      auto o = w.createObject("Walker");
      o->setPosition(spot());
      auto head = w.createObject("Head", o);
      head->setLocalPosition({0, 1.6f, 0});
      head->addComponent<SphereCollider>()->setRadius(0.15f);
      o->addComponent<CapsuleCollider>()->setHeight(1.8f);
      // Kinematic, so gravity and contacts don't move the walkers from their spots.
      o->addComponent<Rigidbody>()->setIsKinematic(true);
    }
    w.advanceFrames(2, w.time().fixedDeltaTime);
    for (int i = 0; i < kRays; ++i) {
      Vec3 o{rng.range(-500.0f, 500.0f), rng.range(0.5f, 6.0f), rng.range(-500.0f, 500.0f)};
      // Unit length matters: our queries take a direction and a distance, Bullet takes an end
      // point, and both cover 1000 units only if the direction is normalised. The small y range
      // keeps rays nearly level: (1, 0.05, 0) climbs about 50 units over the full length.
      Vec3 d = Vec3{rng.range(-1.0f, 1.0f), rng.range(-0.05f, 0.05f), rng.range(-1.0f, 1.0f)}.normalized();
      sc.origins.push_back(o);
      sc.directions.push_back(d);
    }
    return sc;
  }();
  return s;
}

// Turns the loop's totals into per-query figures. The caller passes the allocation count read just
// before its loop, and the count is read again here before the first counter is stored.
void report(benchmark::State& state, long allocsBefore, long queries, long hits) {
  state.counters["allocs/query"] = static_cast<double>(bench_support::allocations() - allocsBefore) / static_cast<double>(queries);
  state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(queries);
  state.SetItemsProcessed(queries);
}

void BM_OurRaycast(benchmark::State& state) {
  Scene& s = scene();
  // Argument 0 queries every layer, which is the run to set against Bullet's unfiltered test;
  // argument 1 adds the cost and effect of the shot mask.
  const LayerMask mask = state.range(0) ? kShotMask : kAllLayers;
  long i = 0, hits = 0, before = bench_support::allocations();
  for (auto _ : state) {
    // Walks the prepared rays in order and wraps, so query 4096 uses ray 0 again. The
    // post-increment leaves i equal to the number of queries, which report() divides by.
    const std::size_t k = static_cast<std::size_t>(i++ % kRays);
    auto hit = s.physics->raycast(s.origins[k], s.directions[k], kRayLength, mask);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  report(state, before, i, hits);
}
BENCHMARK(BM_OurRaycast)->Arg(0)->Arg(1)->ArgName("shotMask");

void BM_BulletClosestRayTest(benchmark::State& state) {
  Scene& s = scene();
  btDiscreteDynamicsWorld& dyn = s.physics->impl().dynamics;
  long i = 0, hits = 0, before = bench_support::allocations();
  for (auto _ : state) {
    const std::size_t k = static_cast<std::size_t>(i++ % kRays);
    btVector3 from = toBt(s.origins[k]), to = toBt(s.origins[k] + s.directions[k] * kRayLength);
    // A new callback for each ray, because it keeps the closest fraction found so far; a reused
    // one would carry the last ray's hit into the next.
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    dyn.rayTest(from, to, cb);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  report(state, before, i, hits);
}
BENCHMARK(BM_BulletClosestRayTest);

void BM_OurRaycastAll(benchmark::State& state) {
  Scene& s = scene();
  std::vector<RaycastHit> out;
  // Reserved before the allocation count is read, so this first buffer is not charged to the
  // queries.
  out.reserve(64);
  long i = 0, hits = 0, before = bench_support::allocations();
  for (auto _ : state) {
    const std::size_t k = static_cast<std::size_t>(i++ % kRays);
    // Adds 1 for a ray with any hits, not the number of hits: five colliders on one ray still
    // count once, so the hit rate stays between 0 and 1.
    hits += s.physics->raycastAll(s.origins[k], s.directions[k], kRayLength, out) > 0;
    benchmark::DoNotOptimize(out.data());
  }
  report(state, before, i, hits);
}
BENCHMARK(BM_OurRaycastAll);

void BM_BulletAllHitsRayTest(benchmark::State& state) {
  Scene& s = scene();
  btDiscreteDynamicsWorld& dyn = s.physics->impl().dynamics;
  long i = 0, hits = 0, before = bench_support::allocations();
  for (auto _ : state) {
    const std::size_t k = static_cast<std::size_t>(i++ % kRays);
    btVector3 from = toBt(s.origins[k]), to = toBt(s.origins[k] + s.directions[k] * kRayLength);
    // Its hit arrays start empty for each ray, whereas our raycastAll above keeps one vector
    // across the whole loop.
    btCollisionWorld::AllHitsRayResultCallback cb(from, to);
    dyn.rayTest(from, to, cb);
    hits += cb.hasHit();
    benchmark::DoNotOptimize(cb.m_hitFractions.size());
  }
  report(state, before, i, hits);
}
BENCHMARK(BM_BulletAllHitsRayTest);

}  // namespace

BENCHMARK_MAIN();
