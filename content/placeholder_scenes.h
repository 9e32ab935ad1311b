#pragma once
// Minimal "MainMenu" and "GameOver" scenes, registered only where no real screen is.

#include "engine/world.h"

namespace content {

void registerPlaceholderScenes(engine::World& world);

}  // namespace content
