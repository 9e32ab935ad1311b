#pragma once
// The Escape key's meaning outside the game's own key reads, the same for the keyboard in the
// window and for a scripted `press Escape`.

#include "engine/world.h"

namespace app {

// Escape: resumes when the pause dialogue's "Resume" button is showing, else presses the HUD's
// pause button ("PauseButtonClick") when that is showing. Elsewhere it does nothing.
void escapePressed(engine::World& world);

}  // namespace app
