#include "game/frontend/mode_selection.h"

void ModeSelection::awake() {
  modeType = Campaign;
  instance = self<ModeSelection>();
}

ModeSelection::ModeType ModeSelection::Selected() {
  return instance.assigned() ? instance->modeType : Campaign;
}
