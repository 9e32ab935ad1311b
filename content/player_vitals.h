#pragma once
// The player's body where the rig has none of its own: a damage model with 100 health and a
// capsule tagged "Player" that predators find and bite, and on death a fallen view that ends the
// mission through the controller 3 seconds later.

#include "engine/world.h"

namespace content {

void ensurePlayerVitals(engine::World& world, const engine::Ref<engine::GameObject>& rig);

}  // namespace content
