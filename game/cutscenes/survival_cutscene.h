#pragma once
// The Survival mode's opening cutscene; during its second shot the first two actors of that shot
// back away at 8 units per second.

#include "game/cutscenes/mode_cutscene.h"

class SurvivalCutscene : public ModeCutscene {
 public:
  SurvivalCutscene() = default;
  SurvivalCutscene(const SurvivalCutscene&) = default;
  const char* cutsceneName() const override { return "SurvivalCutscene"; }
  void update() override;
};
