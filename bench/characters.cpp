// Character cost per 60 Hz frame: 1,000 (and 2,000) mixed characters in a level-sized world of
// 480 x 470 units: soldiers on routes with navigation agents and their once-a-second searches,
// civilians on route walks with their flight controllers, animals on their walks, and armed
// shooters patrolling by agent and looking for the player every frame; each with an animator and a
// damage model. Targets: 1,000 at most 1 ms per frame on one core, 2,000 at most 2.2 times that,
// and 0 heap allocations per frame in steady state. BM_CharactersRatio measures the 2,000/1,000
// ratio with both sizes in turn in one process.

#include <benchmark/benchmark.h>

#include "bench/support/bench_support.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "content/human_motion.h"
#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "engine/heap_pages.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics.h"
#include "game/characters/civilian_ai.h"
#include "game/characters/civilian_controller.h"
#include "game/characters/enemy_advanced.h"
#include "game/characters/enemy_ai.h"
#include "game/characters/npc_pool_manager.h"
#include "game/characters/patrol_behavior.h"
#include "game/characters/walk_handle.h"
#include "game/combat/damage_manager.h"

namespace {

using engine::Vec3;

constexpr float kMinX = -180, kMaxX = 220, kMinZ = -60, kMaxZ = 330;

void frozenBody(engine::GameObject& o) {
  auto rb = o.addComponent<engine::Rigidbody>();
  rb->setUseGravity(false);
  rb->setConstraints(engine::RigidbodyConstraints::FreezePosition | engine::RigidbodyConstraints::FreezeRotation);
}

struct Level {
  engine::World world{bench_support::quietConfig()};
  engine::Ref<engine::GameObject> points;

  // `bodies`: soldiers and shooters carry the rigid body the levels give them (moved by their
  // agents, frozen against forces); without it the run measures the characters alone.
  Level(int characters, bool bodies) {
    auto& w = world;
    auto ground = w.createObject("Ground");
    ground->setPosition({(kMinX + kMaxX) / 2, -0.5f, (kMinZ + kMaxZ) / 2});
    ground->addComponent<engine::BoxCollider>()->setSize({kMaxX - kMinX + 80, 1, kMaxZ - kMinZ + 80});
    // Houses every 40 units, for paths that turn.
    for (float x = kMinX + 20; x < kMaxX; x += 40)
      for (float z = kMinZ + 20; z < kMaxZ; z += 40) {
        auto house = w.createObject("House");
        house->setPosition({x, 2, z});
        house->addComponent<engine::BoxCollider>()->setSize({8, 4, 8});
      }
    auto& nav = engine::NavSystem::of(w);
    nav.settings().build.cellSize = 0.5f;
    nav.settings().build.cellHeight = 0.2f;
    nav.build();
    w.createObject("NPCPoolManager")->addComponent<NPCPoolManager>();
    auto player = w.createObject("Player");
    player->setTag("Player");
    player->setPosition({0, 8, 0});
    player->addComponent<engine::CapsuleCollider>();
    points = w.createObject("Routes");
    auto& dice = w.random();
    for (int i = 0; i < characters; ++i) {
      // Spots between the houses, routes of a few points around each; soldiers keep to the west
      // half and the bystanders to the east, so that the run stays a calm patrol (no fights).
      const int column = i % 4 == 0 ? dice.range(0, 5) : i % 4 == 1 ? dice.range(5, 10) : dice.range(0, 10);
      const float x = kMinX + 40.0f * static_cast<float>(column) + dice.range(2.0f, 8.0f);
      const float z = kMinZ + 40.0f * static_cast<float>(dice.range(0, 9)) + dice.range(2.0f, 8.0f);
      const Vec3 at{x, 0, z};
      auto route = w.createObject("Route", points);
      for (Vec3 d : {Vec3{12, 0, 0}, Vec3{12, 0, 12}, Vec3{0, 0, 12}, Vec3{0, 0, 0}})
        w.createObject("Point", route)->setPosition(at + d);
      auto o = w.createObject("Character");
      o->setPosition(at);
      o->addComponent<engine::Animator>(content::humanAnimatorController());
      auto damage = o->addComponent<DamageManager>();
      damage->maxHp = 1000000;  // nobody dies: the run measures the steady state
      o->addComponent<engine::CapsuleCollider>()->setCenter({0, 1, 0});
      switch (i % 4) {
        case 0: {  // a soldier on patrol
          o->setTag("Enemy");
          if (bodies) frozenBody(*o);
          o->addComponent<engine::NavMeshAgent>()->speed = 1.4f;
          auto ai = o->addComponent<EnemyAI>();
          ai->wayPoint = route;
          ai->walkSpeed = 1.4f;
          ai->detectRange = 6.0f;
          break;
        }
        case 1: {  // a civilian strolling, calm until the first shot
          o->setTag("civilian");
          auto rb = o->addComponent<engine::Rigidbody>();
          rb->setIsKinematic(true);
          o->addComponent<CivilianAI>();
          auto stroll = o->addComponent<PatrolBehavior>();
          for (int k = 0; k < route->childCount(); ++k) stroll->walkPoints.push_back(route->child(k));
          stroll->animator = o->getComponent<engine::Animator>();
          auto controller = o->addComponent<CivilianController>();
          controller->patrolBehavior = stroll;
          controller->animator = stroll->animator;
          break;
        }
        case 2: {  // an animal
          o->setTag("Hunt");
          o->addComponent<engine::Rigidbody>()->setIsKinematic(true);
          auto walk = o->addComponent<WalkHandle>();
          walk->isFarword = true;
          for (int k = 0; k < route->childCount(); ++k) walk->patrolPoints.push_back(route->child(k));
          break;
        }
        default: {  // an armed shooter, patrolling by agent and watching for the player
          o->setTag("Enemy");
          if (bodies) frozenBody(*o);
          o->addComponent<engine::NavMeshAgent>()->speed = 3.0f;
          auto gun = o->addComponent<EnemyAdvanced>();
          gun->canmove = true;
          for (int k = 0; k < route->childCount(); ++k) gun->POS.push_back(route->child(k));
          gun->AiDelayMin = 2;
          gun->AiDelayMax = 6;
          break;
        }
      }
    }
    // As a scene load leaves the game's heap (this level is built without one).
    engine::settleHeapInLargePages();
    // Past the start: every path planned, every search and decision has run at least once.
    for (int i = 0; i < 300; ++i) w.frame(1.0f / 60.0f);
  }
};

void BM_Characters(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Level level(count, state.range(1) != 0);
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    const long before = bench_support::allocations();
    level.world.frame(1.0f / 60.0f);
    allocations += bench_support::allocations() - before;
    ++frames;
  }
  state.counters["characters"] = count;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  state.counters["per_character"] = benchmark::Counter(static_cast<double>(frames) * count,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Characters)
    ->ArgsProduct({{1000, 2000}, {1, 0}})
    ->ArgNames({"characters", "bodies"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The 2,000/1,000 ratio with both levels in one process, run in turn in blocks of frames: a
// neighbour on the shared machine that slows one block slows the other size's next block as much,
// so the ratio holds still where figures of separate runs minutes apart swing by half. Each block
// counts one second of game time (60 frames): the soldiers search once a second, so every block
// holds exactly one round of searches, as a second of play does; its first frames warm the caches
// for that level and are not counted. `ms_1000`/`ms_2000` are the medians of the blocks' CPU ms
// per frame, `ratio` their quotient.
void BM_CharactersRatio(benchmark::State& state) {
  const bool bodies = state.range(0) != 0;
  Level small(1000, bodies), large(2000, bodies);
  constexpr int kWarm = 10, kCounted = 60;
  std::vector<double> perFrameSmall, perFrameLarge;
  const auto block = [&](Level& level, std::vector<double>& out) {
    for (int i = 0; i < kWarm; ++i) level.world.frame(1.0f / 60.0f);
    const double start = threadCpuMs();
    for (int i = 0; i < kCounted; ++i) level.world.frame(1.0f / 60.0f);
    const double ms = (threadCpuMs() - start) / kCounted;
    out.push_back(ms);
    return ms;
  };
  for (auto _ : state) {
    const double a = block(small, perFrameSmall);
    const double b = block(large, perFrameLarge);
    state.SetIterationTime((a + b) * kCounted * 1e-3);
  }
  const double ms1 = bench_support::median(perFrameSmall), ms2 = bench_support::median(perFrameLarge);
  state.counters["ms_1000"] = ms1;
  state.counters["ms_2000"] = ms2;
  state.counters["ratio"] = ms1 > 0 ? ms2 / ms1 : 0.0;
}
BENCHMARK(BM_CharactersRatio)
    ->Arg(1)
    ->Arg(0)
    ->ArgNames({"bodies"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
