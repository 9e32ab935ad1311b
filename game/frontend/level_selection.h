#pragma once
// The level screen: the 30 Campaign levels in their five landscape groups, the unlocked ones
// playable, the highest of them selected when the screen opens. The choice outlives the screen:
// the last behaviour made `instance` keeps `CurrentLevel` readable and writable after the level
// screen's scene is gone (the results screen's next-level button adds 1 to it there).

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class LevelSelection : public engine::Behaviour {
 public:
  // The level-selection behaviour recorded last; fields readable after its scene is unloaded,
  // `if (instance)` tests whether it still lives in a loaded scene.
  static inline engine::Ref<LevelSelection> instance;

  static constexpr int kLevels = 30;

  // Level number counted from 1; 1 to 30 in a normal run.
  int CurrentLevel = 1;
  std::vector<std::string> levelSprites;               // 5 previews, one per landscape group
  std::vector<engine::Ref<engine::Button>> levels;     // button k is level k + 1
  engine::Ref<engine::Image> levelImage;
  engine::Ref<engine::GameObject> activeInnerImage;    // the highlight shown now
  engine::Ref<engine::GameObject> Loading;
  std::string buttonSound;
  engine::Ref<engine::Text> levelNumberText;
  int levelIndex = 0;
  // Why each level (entry k is level k + 1) cannot be played, empty where it can: a level whose
  // data is damaged shows locked and is never started. Missing entries count as playable.
  std::vector<std::string> unavailable;

  void awake() override;
  void start() override;
  void update() override;
  void SetLevelSelectionInstance();

  void PlayLevel(int LevelNo);
  void PlayGame();
  void back();
  void PlayUIButtonSound();

  // False for a level marked unavailable.
  bool Playable(int level) const;

  // The preview group (0 to 4) of a level, -1 outside 1 to 30.
  static int PreviewOf(int level);

  // `CurrentLevel` of `instance`, alive or not; 0 (no level) when none was ever recorded.
  static int Selected();
};
