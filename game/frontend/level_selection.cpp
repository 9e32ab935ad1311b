/*
 * Runs the level screen: opening it enables the buttons of unlocked, playable levels and selects
 * the highest, a tap moves the selection, and confirming loads the mission. CurrentLevel carries
 * the choice, and the static instance keeps it readable from other scenes. The unlock count comes
 * from the live save record and is read again when play is confirmed.
 */
#include "game/frontend/level_selection.h"

#include <algorithm>

#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/frontend/screen_helpers.h"

void LevelSelection::awake() { SetLevelSelectionInstance(); }

void LevelSelection::SetLevelSelectionInstance() { instance = self<LevelSelection>(); }

int LevelSelection::Selected() { return instance.assigned() ? instance->CurrentLevel : 0; }

int LevelSelection::PreviewOf(int level) {
  // Entry level - 1 holds the group, so level 10 reads entry 9 and gives 3.
  static constexpr int kGroup[kLevels] = {0, 1, 0, 0, 1, 2, 1, 2, 2, 3, 4, 4, 4, 4, 1,
                                          1, 3, 3, 2, 2, 4, 4, 0, 0, 1, 2, 1, 2, 2, 3};
  return level >= 1 && level <= kLevels ? kGroup[level - 1] : -1;
}

void LevelSelection::start() {
  SetLevelSelectionInstance();
  // Without level buttons this is only the hand-over of a level chosen elsewhere (the command
  // line, a test); the choice it carries stays.
  if (levels.empty()) return;
  auto record = frontend::liveRecord();
  const int unlocked = record ? record->levelsUnlocked : 0;
  // The record may count more levels than there are buttons, so the smaller number bounds the
  // indexing below.
  const int open = std::min(unlocked, static_cast<int>(levels.size()));
  int highest = 0;  // the highest unlocked level that can be played
  for (int i = 0; i < open; ++i) {
    // A locked-out level does not end the loop: with 5 unlocked and level 5 unavailable, levels 1
    // to 4 open and highest ends at 4.
    if (!Playable(i + 1)) continue;
    if (levels[static_cast<std::size_t>(i)]) levels[static_cast<std::size_t>(i)]->interactable = true;
    highest = i + 1;
  }
  levelIndex = std::max(highest - 1, 0);
  // With nothing open, level 1 is still shown as selected; PlayGame makes its own checks before it
  // loads anything.
  PlayLevel(highest >= 1 ? highest : 1);
}

bool LevelSelection::Playable(int level) const {
  // The range tests come first because they guard the index in the last one.
  return level < 1 || static_cast<std::size_t>(level) > unavailable.size() ||
         unavailable[static_cast<std::size_t>(level - 1)].empty();
}

void LevelSelection::update() {
  if (world().input().getKey("Escape")) world().device().quit();
}

void LevelSelection::PlayLevel(int LevelNo) {
  CurrentLevel = LevelNo;
  // The old highlight must go off before the reference to it is replaced below; choosing the same
  // level again switches it back on.
  frontend::show(activeInnerImage, false);
  frontend::write(levelNumberText, std::to_string(LevelNo));
  if (LevelNo >= 1 && static_cast<std::size_t>(LevelNo) <= levels.size()) {
    if (auto b = levels[static_cast<std::size_t>(LevelNo - 1)]; b && !b->go().children().empty()) {
      // The highlight is taken to be the first child of the button's object, so the order of its
      // children matters.
      auto inner = b->go().children().front();
      inner->setActive(true);
      activeInnerImage = engine::Ref<engine::GameObject>(inner);
    }
  }
  const int preview = PreviewOf(LevelNo);
  if (preview >= 0 && static_cast<std::size_t>(preview) < levelSprites.size() && levelImage)
    levelImage->sprite = levelSprites[static_cast<std::size_t>(preview)];
  PlayUIButtonSound();
}

void LevelSelection::PlayGame() {
  auto record = frontend::liveRecord();
  // Level 4 needs levelsUnlocked of at least 4; without a record nothing starts.
  if (!record || record->levelsUnlocked < CurrentLevel) return;
  if (!Playable(CurrentLevel)) {
    world().log().warning("level " + std::to_string(CurrentLevel) + " cannot be played: " +
                          unavailable[static_cast<std::size_t>(CurrentLevel - 1)]);
    return;
  }
  frontend::show(Loading, true);
  PlayUIButtonSound();
  world().loadSceneAsync("GameplayScene");
}

void LevelSelection::back() {
  if (auto ads = AdsManager::instance) ads->ShowAd();
  frontend::show(Loading, true);
  world().loadSceneAsync("Mainmenu");
  PlayUIButtonSound();
}

void LevelSelection::PlayUIButtonSound() { frontend::click(*this, buttonSound); }
