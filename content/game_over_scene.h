#pragma once
// The results scene "GameOver": the completion and failure panels, their texts and buttons, and
// the save-failure notice, wired to the GameOver behaviour.

#include "engine/world.h"

namespace content {

inline constexpr const char* kGameOverScene = "GameOver";

void buildGameOverScene(engine::World& world);
// Diamonds paid for completing Campaign level `level`.
int diamondRewardFor(int level);

}  // namespace content

namespace content {

// Adds the shot's outcome to the headless report: the scorer's Score and BestDistance, whether the
// characters are frozen, the kill camera's state, the results screen's hand-over and the live save
// record's balance, Diamonds and levelsUnlocked.
void registerShotReport();

}  // namespace content
