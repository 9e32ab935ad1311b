#include "game/frontend/level_selection.h"

#include <algorithm>

#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/frontend/screen_helpers.h"

void LevelSelection::awake() { SetLevelSelectionInstance(); }

void LevelSelection::SetLevelSelectionInstance() { instance = self<LevelSelection>(); }

int LevelSelection::Selected() { return instance.assigned() ? instance->CurrentLevel : 0; }

int LevelSelection::PreviewOf(int level) {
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
  const int playable = std::min(unlocked, static_cast<int>(levels.size()));
  for (int i = 0; i < playable; ++i)
    if (levels[static_cast<std::size_t>(i)]) levels[static_cast<std::size_t>(i)]->interactable = true;
  levelIndex = std::max(playable - 1, 0);
  PlayLevel(playable >= 1 ? playable : 1);
}

void LevelSelection::update() {
  if (world().input().getKey("Escape")) world().device().quit();
}

void LevelSelection::PlayLevel(int LevelNo) {
  CurrentLevel = LevelNo;
  frontend::show(activeInnerImage, false);
  frontend::write(levelNumberText, std::to_string(LevelNo));
  if (LevelNo >= 1 && static_cast<std::size_t>(LevelNo) <= levels.size()) {
    if (auto b = levels[static_cast<std::size_t>(LevelNo - 1)]; b && !b->go().children().empty()) {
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
  if (!record || record->levelsUnlocked < CurrentLevel) return;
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
