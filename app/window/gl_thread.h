#pragma once
// How the game's GL contexts are made, and the GL driver's own command thread. On Mesa (the
// software rasteriser above all) the driver's work per call (state validation, vertex fetch and
// set-up for the rasteriser's threads) otherwise runs on the thread that calls GL, which is also
// the game's; with the command thread, the calls are queued and that work moves to the driver's
// thread. Mesa reads the setting when it makes a context, so it must be asked for before the first
// context is made. Other drivers do not read it.

namespace app {

// Asks for the command thread unless the user has set `mesa_glthread` already (so that
// `mesa_glthread=false` still turns it off).
void preferGlCommandThread();

// The context every window of the game (and its tests and benches) asks GLFW for: OpenGL 3.3
// core, forward compatible; a hidden one draws only off-screen. Call before glfwCreateWindow.
void hintGameContext(bool visible);

}  // namespace app
