#pragma once
// The process-wide slots through which bullets and damage models reach the scene's environment
// holder and action camera without a reference of their own.
//
// Entries are references: once their object is destroyed (its scene unloaded, the world torn down)
// they read as absent, while the last entry stays readable until it is replaced. Main thread only.

#include <memory>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace kit {

class EnvironmentHolder;

class KitRegistry {
 public:
  KitRegistry() = delete;

  static void setEnvironment(const engine::Ref<EnvironmentHolder>& holder);
  // The environment holder registered last. Tests absent when none is registered or it was
  // destroyed; a destroyed one's fields stay readable until another registers.
  static engine::Ref<EnvironmentHolder> environment();
  // The registered environment's wind, or zero without one (units per second squared).
  static engine::Vec3 wind();

  // The action camera is a game behaviour; the registry keeps it by its base and hands it back by
  // the type the caller asks for.
  static void setActionCamera(const engine::Ref<engine::Behaviour>& camera);
  static engine::Ref<engine::Behaviour> actionCameraBehaviour();
  template <class T> static engine::Ref<T> actionCamera() {
    auto b = actionCameraBehaviour();
    return engine::Ref<T>(std::dynamic_pointer_cast<T>(b.shared()));
  }

  // Empties both slots (tests, and a full restart of the game).
  static void clear();
};

}  // namespace kit
