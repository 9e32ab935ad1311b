#pragma once
// The game's content: scene builders by scene name, and the hooks the headless script uses to reach
// the UI and the player (tap a button, set a slider, aim at an object).

#include <functional>
#include <map>
#include <string>

#include "engine/world.h"

namespace content {

// The scene the game starts in.
inline constexpr const char* kFirstScene = "Consent";

// Registers every scene builder and report writer with the world.
void registerAll(engine::World& world);

// Script actions that need game knowledge. Each returns an empty string on success, else the reason.
struct ScriptHooks {
  std::function<std::string(engine::World&, const std::string& name)> tap;
  std::function<std::string(engine::World&, const std::string& name, float value)> slider;
  std::function<std::string(engine::World&, const std::string& name)> aim;
};
ScriptHooks& scriptHooks();

// Launch choices that the front end or the command line hands to the game before the first scene.
struct LaunchOptions {
  std::string mode;  // "", "campaign", "hunter", "survival"
  int level = 0;     // 0: not given
  int rifle = -1;    // -1: not given
};
// Where the shop downloads its catalogue from: a server address (the catalogue path is appended)
// or the whole address of the catalogue.
void setCatalogueAddress(const std::string& address);
void setCatalogueTimeout(float seconds);

// Applies the choices (no-op for fields not given). Returns an empty string or the reason it failed.
std::string applyLaunchOptions(engine::World& world, const LaunchOptions& options);

}  // namespace content
