#pragma once
// The player's body in the gameplay scene: his damage model and the collider soldiers find and
// shoot, the pain picture's fader, the four hit-direction markers, and the ragdoll with its death
// camera that ends the mission. Also `state.player` in the headless report.

#include "content/rifles.h"
#include "engine/world.h"

namespace content {

void addPlayerHealth(engine::World& world, const PlayerRig& rig, const engine::Ref<engine::GameObject>& hud);

}  // namespace content
