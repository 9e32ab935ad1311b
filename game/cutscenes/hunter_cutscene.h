#pragma once
// The Hunter mode's opening cutscene, played once after the mode is chosen. Declared with the start
// the gameplay controller calls; the shots come with the cutscenes, and they hand back through the
// controller's StopCutscene.

#include "engine/behaviour.h"

class HunterCutscene : public engine::Behaviour {
 public:
  virtual void StartCutscene();
};
