#pragma once
// The level screen's choice of Campaign level. The screen (its level buttons, the highest unlocked
// level as its default) comes with the menus; this is the hand-over: the last behaviour made
// `instance` keeps `CurrentLevel` readable and writable after the level screen's scene is gone (the
// results screen's next-level button adds 1 to it there).

#include "engine/behaviour.h"
#include "engine/ref.h"

class LevelSelection : public engine::Behaviour {
 public:
  // The level-selection behaviour recorded last; fields readable after its scene is unloaded,
  // `if (instance)` tests whether it still lives in a loaded scene.
  static inline engine::Ref<LevelSelection> instance;

  // Level number counted from 1; 1 to 30 in a normal run.
  int CurrentLevel = 1;

  void awake() override;
  void start() override;
  void SetLevelSelectionInstance();

  // `CurrentLevel` of `instance`, alive or not; 0 (no level) when none was ever recorded.
  static int Selected();
};
