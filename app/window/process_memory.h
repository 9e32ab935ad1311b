#pragma once
// The process's own memory, as the window sees it.

namespace app {

// Gives the free pages inside the C heap (all of its arenas) back to the system. Building a scene
// frees a lot in the middle of the heap (the last scene's objects, meshes copied to the GPU and
// let go, the scratch of building the navigation mesh); the allocator keeps such pages resident
// until asked. Costs a walk over the heap (about a millisecond): once after a load, not per frame.
// Does nothing where the C library has no such call.
void returnFreeHeap();

}  // namespace app
