#pragma once
// The Hunter mode's opening cutscene: the savanna and its creatures, shot by shot, before the
// briefing.

#include "game/cutscenes/mode_cutscene.h"

class HunterCutscene : public ModeCutscene {
 public:
  HunterCutscene() = default;
  HunterCutscene(const HunterCutscene&) = default;
  const char* cutsceneName() const override { return "HunterCutscene"; }
};
