#include "kit/kit_registry.h"

#include "kit/environment_holder.h"

namespace kit {

namespace {
// Function-local so that the slots exist before any behaviour registers, whatever the order of
// static initialisation.
struct Slots {
  engine::Ref<EnvironmentHolder> environment;
  engine::Ref<engine::Behaviour> actionCamera;
};
Slots& slots() {
  static Slots s;
  return s;
}
}  // namespace

void KitRegistry::setEnvironment(const engine::Ref<EnvironmentHolder>& holder) { slots().environment = holder; }

engine::Ref<EnvironmentHolder> KitRegistry::environment() { return slots().environment; }

engine::Vec3 KitRegistry::wind() {
  auto e = environment();
  return e ? e->wind : engine::Vec3::zero();
}

void KitRegistry::setActionCamera(const engine::Ref<engine::Behaviour>& camera) { slots().actionCamera = camera; }

engine::Ref<engine::Behaviour> KitRegistry::actionCameraBehaviour() { return slots().actionCamera; }

void KitRegistry::clear() {
  slots().environment = nullptr;
  slots().actionCamera = nullptr;
}

}  // namespace kit
