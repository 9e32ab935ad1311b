#include "engine/ui/presentation.h"

#include <memory>

#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/input/touch_controls.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace engine {

void installPresentationSystems(World& world) {
  // Touch controls first: they write the named inputs before the others read anything.
  if (!world.system<TouchControls>()) world.addSystem(std::make_unique<TouchControls>(world));
  if (!world.system<UiSystem>()) world.addSystem(std::make_unique<UiSystem>(world));
  if (!world.system<AnimationSystem>()) world.addSystem(std::make_unique<AnimationSystem>(world));
  if (!world.system<AudioSystem>()) world.addSystem(std::make_unique<AudioSystem>(world));
}

}  // namespace engine
