#include "game/frontend/level_selection.h"

void LevelSelection::awake() { SetLevelSelectionInstance(); }

void LevelSelection::start() { SetLevelSelectionInstance(); }

void LevelSelection::SetLevelSelectionInstance() { instance = self<LevelSelection>(); }

int LevelSelection::Selected() { return instance.assigned() ? instance->CurrentLevel : 0; }
