#pragma once
// The settings panel (look sensitivity, invert look, volume, quality, tap skips the kill camera)
// as a hidden modal on a canvas; the main menu and the pause dialogue open it.

#include "engine/ui/ui_builders.h"
#include "engine/world.h"
#include "game/frontend/settings_menu.h"

namespace content {

// Builds the panel and its SettingsMenu behaviour; "OpenSettings" and "CloseSettings" are the
// behaviour's operations, and the panel's controls are named after theirs.
engine::Ref<SettingsMenu> buildSettingsPanel(engine::World& world, const engine::Ref<engine::GameObject>& canvas);

// A "Settings" button at `box` in `parent` that opens a settings panel built on `canvas`.
struct PlayerRig;
void addSettingsButton(engine::World& world, const engine::Ref<engine::GameObject>& canvas,
                       const engine::Ref<engine::GameObject>& parent, engine::ui::Box box);

// The player's look sensitivity and invert-look settings on the rig's first-person controller.
void applyLookSettings(engine::World& world, const PlayerRig& rig);

}  // namespace content
