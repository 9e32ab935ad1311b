#pragma once
// The settings panel (look sensitivity, invert look, volume, quality, tap skips the kill camera)
// as a hidden modal on a canvas; the main menu and the pause dialogue open it.

#include "engine/world.h"
#include "game/frontend/settings_menu.h"

namespace content {

// Builds the panel and its SettingsMenu behaviour; "OpenSettings" and "CloseSettings" are the
// behaviour's operations, and the panel's controls are named after theirs.
engine::Ref<SettingsMenu> buildSettingsPanel(engine::World& world, const engine::Ref<engine::GameObject>& canvas);

}  // namespace content
