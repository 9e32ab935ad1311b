/*
 * Turns one Escape into at most one successful tap, trying "Resume" first so that a fresh pause is
 * not undone at once.
 */
#include "app/headless/escape_key.h"

#include "engine/ui/ui_system.h"

namespace app {

void escapePressed(engine::World& world) {
  if (engine::UiSystem::tapObjectNamed(world, "Resume")) return;
  engine::UiSystem::tapObjectNamed(world, "PauseButtonClick");
}

}  // namespace app
