#include "game/cutscenes/hunter_cutscene.h"

// Not built yet: the sequence of shots comes with the cutscenes.
void HunterCutscene::StartCutscene() {}
