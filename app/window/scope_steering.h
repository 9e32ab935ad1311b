#pragma once
// The mouse on the scope: the right button raises the scope to its first zoom step or lowers it,
// each wheel notch steps the zoom in or out. Both move the zoom slider, which the player input
// reads every frame as the lasting zoom step, so mouse, touch and scripts agree.

#include "app/headless/escape_key.h"
#include "engine/world.h"

namespace app {

// `presses`: right-button presses this frame; `notches`: wheel notches, up (zoom in) positive.
// Does nothing while the game is paused or without a player input with a visible slider.
void steerScope(engine::World& world, int presses, float notches);

}  // namespace app
