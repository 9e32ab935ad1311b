#pragma once
// The Survival and Hunter set-ups of the gameplay scene: the spawners with their creature templates
// and spawn points at the arena's edge, the mode cutscenes with their shots, and the Hunter kill
// counter on the HUD.

#include "content/level_table.h"
#include "engine/world.h"

class GamePlay;

namespace content {

struct PredatorModesHud {
  engine::Ref<engine::GameObject> killCountPanel;  // the Hunter strip; the kill counter goes under it
  engine::Ref<engine::GameObject> briefingCanvas;  // hidden while a mode cutscene plays
};

void buildPredatorModes(engine::World& world, GamePlay& gp, const GameplayData& data, const PredatorModesHud& hud);

// Adds state.spawner, state.objectives, state.timer and state.cutscene to the headless report.
void registerPredatorsReport();

}  // namespace content
