#pragma once
// Stand-in "MainMenu" (the three modes and quit) and "GameOver" scenes, registered only where no
// real screen is.

#include "engine/world.h"

namespace content {

void registerPlaceholderScenes(engine::World& world);

}  // namespace content
