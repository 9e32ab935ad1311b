#pragma once
// A mission as `sniper --headless --mode M --level N` starts it, with the briefing confirmed, in a
// world that touches neither the real device nor the user's files.

#include <string>

#include "bench/support/bench_support.h"
#include "content/content.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/presentation.h"
#include "engine/ui/ui_system.h"

namespace bench_support {

inline std::unique_ptr<engine::World> startMission(const std::string& mode, int level) {
  auto cfg = quietConfig();
  cfg.paths.streamingAssets = SNIPER_SOURCE_ASSETS;
  auto world = std::make_unique<engine::World>(std::move(cfg));
  // The systems in the program's stepping order.
  engine::PhysicsWorld::of(*world);
  engine::installPresentationSystems(*world);
  engine::NavSystem::of(*world);
  content::registerAll(*world);
  content::applyLaunchOptions(*world, {mode, level, -1});
  world->loadSceneNow("GameplayScene");
  world->advanceFrames(6);
  engine::UiSystem::tapObjectNamed(*world, "ok");
  return world;
}

}  // namespace bench_support
