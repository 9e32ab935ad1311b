#pragma once
// The gameplay scene "GameplayScene": the controller and its HUD, the briefing, the player rig, the
// thirty Campaign levels and the Hunter and Survival set-ups, built from assets/data.

#include "engine/world.h"

namespace content {

inline constexpr const char* kGameplayScene = "GameplayScene";

void buildGameplayScene(engine::World& world);
// Adds the controller's fields, the level's targets, the time scale and the visible HUD to the
// headless report.
void registerGameplayReport();
void registerCharactersReport();

}  // namespace content
