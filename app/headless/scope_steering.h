#pragma once
// The mouse on the scope: each wheel notch steps the zoom in or out by moving the zoom slider,
// which the player input reads every frame as the lasting zoom step, so mouse, touch and scripts
// agree. `presses` toggles the scope the same way; the window leaves that to the right button's
// "Fire2", which the player input turns into the same slider move.

#include "app/headless/escape_key.h"
#include "engine/world.h"

namespace app {

// `presses`: right-button presses this frame; `notches`: wheel notches, up (zoom in) positive.
// Does nothing while the game is paused or without a player input with a visible slider.
void steerScope(engine::World& world, int presses, float notches);

}  // namespace app
