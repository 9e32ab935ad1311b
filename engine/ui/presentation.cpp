#include "engine/ui/presentation.h"

#include <memory>

#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace engine {

void installPresentationSystems(World& world) {
  if (!world.system<UiSystem>()) world.addSystem(std::make_unique<UiSystem>(world));
}

}  // namespace engine
