#pragma once
// Installs the UI, animation, audio and touch-control systems of a world together. Each system's
// `of(world)` does this on first use; a builder may call it up front. All four go in at once
// because a system must not be added while the world is stepping its systems, and an animation
// event or UI click may be the first to reach the audio.

namespace engine {

class World;

void installPresentationSystems(World& world);

}  // namespace engine
