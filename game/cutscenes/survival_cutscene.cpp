#include "game/cutscenes/survival_cutscene.h"

// Not built yet: the sequence of shots comes with the cutscenes.
void SurvivalCutscene::StartCutscene() {}
