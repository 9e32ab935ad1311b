#pragma once
// The mode screen's choice of mode. The screen itself (its buttons, the "Cutscene" preference) comes
// with the menus; this is the part that outlives the screen: the last behaviour created stays in
// `instance`, and its `modeType` stays readable after the mode screen's scene is unloaded.

#include "engine/behaviour.h"
#include "engine/ref.h"

class ModeSelection : public engine::Behaviour {
 public:
  enum ModeType : int { Survival = 0, Hunter = 1, Campaign = 2 };

  // The behaviour created last. Its fields may be read whether or not its scene is still loaded;
  // `if (instance)` asks the separate question of whether it is still alive in a loaded scene.
  static inline engine::Ref<ModeSelection> instance;

  ModeType modeType = Campaign;

  // Records itself as `instance`, starting again from Campaign.
  void awake() override;

  // The selected mode: `modeType` of `instance`, alive or not; Campaign when no mode screen has
  // been created in this run.
  static ModeType Selected();
};
