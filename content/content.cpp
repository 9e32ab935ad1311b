#include "content/content.h"

namespace content {

ScriptHooks& scriptHooks() {
  static ScriptHooks hooks;
  return hooks;
}

namespace {
// Scene builders register themselves here from their own files.
void registerEngineScenes(engine::World& world) {
  world.registerScene("Empty", [](engine::World&) {});
}
}  // namespace

void registerAll(engine::World& world) { registerEngineScenes(world); }

std::string applyLaunchOptions(engine::World&, const LaunchOptions& options) {
  if (!options.mode.empty() && options.mode != "campaign" && options.mode != "hunter" && options.mode != "survival")
    return "unknown mode '" + options.mode + "' (campaign, hunter or survival)";
  return {};
}

}  // namespace content
