/*
 * Settles a finished level when the results scene starts. The `leveldone` and `levelfail` flags
 * choose the path; each path updates the save record, writes it out and fills its panel, and the
 * flag is then cleared so the result is not settled again. The buttons afterwards load the menu or
 * the gameplay scene.
 */
#include "game/frontend/game_over.h"

#include <cstdio>

#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/core/game_play.h"
#include "game/frontend/level_selection.h"
#include "game/progression/save_load_manager.h"
#include "game/progression/singlton_class.h"

namespace {

void show(const engine::Ref<engine::GameObject>& o, bool shown) {
  if (o) o->setActive(shown);
}

void write(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->setText(value);
}

// Null when there is no holder or the holder has no record, so callers must check before use.
std::shared_ptr<GameData> liveRecord() {
  auto holder = SingltonClass::Instance;
  return holder.assigned() ? holder->data : nullptr;
}

void requestAd() {
  if (auto ads = AdsManager::instance) ads->ShowAd();
}

}  // namespace

std::string GameOver::FormatDistance(float distance) {
  // snprintf cuts a longer text to 31 characters instead of overrunning the buffer.
  char buf[32];
  // In metres (one world unit), to a tenth: "45.6 m".
  std::snprintf(buf, sizeof buf, "%.1f m", static_cast<double>(distance));
  return buf;
}

void GameOver::awake() { instance = self<GameOver>(); }

void GameOver::start() {
  openedAt = world().time().time;
  paidTotalScore_ = false;
  // A failure on its own therefore adds 0 to the total score. If both flags are set, LevelComplete
  // sets the score and `paidTotalScore_` keeps LevelFailed from adding it twice.
  if (!leveldone) Levelscore = 0;
  if (leveldone) {
    LevelComplete();
    leveldone = false;
  }
  if (levelfail) {
    LevelFailed();
    levelfail = false;
  }
  // Written after both paths, because LevelComplete is what sets the score.
  write(LevelscoreText, std::to_string(Levelscore));
  if (LevelSelection::Selected() >= kLastLevel) show(nextbutton, false);
  // The next level's data is damaged: there is nothing to go on to.
  if (auto levels = LevelSelection::instance; levels.assigned() && !levels->Playable(levels->CurrentLevel + 1))
    show(nextbutton, false);
}

void GameOver::update() {
  if (world().input().getKey("Escape")) world().device().quit();
}

void GameOver::save() {
  auto record = liveRecord();
  if (!record) {
    saveError = "there is no save record";
  } else {
    try {
      SaveLoadManager::SaveData(*record);
      // Only a successful save leaves here; a missing record and a SaveFileError both go on to the
      // log and the notice.
      return;
    } catch (const SaveFileError& e) {
      saveError = e.what();
    }
  }
  world().log().error("GameOver: progress not saved: " + saveError);
  show(saveFailedNotice, true);
  write(saveFailedText, "Progress not saved: " + saveError);
}

void GameOver::LevelComplete() {
  // Taken before the reward is added, because the two totals differ: with a score of 300 and a
  // reward of 100, TotalScore grows by 300 and the balance by 400.
  Levelscore = Score;
  LevelReward = kLevelReward;
  Score = addSaturated(Score, LevelReward);
  auto record = liveRecord();
  // Only a level at or beyond the unlocked count opens another: with 4 unlocked, finishing level 4
  // gives 5, while replaying level 2 changes nothing.
  if (record && LevelSelection::Selected() >= record->levelsUnlocked) {
    record->levelsUnlocked += 1;
    save();
  }
  write(LevelRewardText, std::to_string(Score));
  write(DistanceText, FormatDistance(BestDistance));
  if (record) {
    record->TotalScore = addSaturated(record->TotalScore, Levelscore);
    record->balance = addSaturated(record->balance, Score);
    record->Diamonds = addSaturated(record->Diamonds, diamondreward);
    paidTotalScore_ = true;
  }
  // Stores the payments made above, which the save after an unlock came too early to include.
  // Without a record it shows the failure notice.
  save();
  // Paid: a later completion that hands over nothing new must not pay this again.
  Score = 0;
  show(LevelcompleteDialouge, true);
  write(TotalBalance, "$" + std::to_string(record ? record->balance : 0));
  write(diamondrewardText, std::to_string(diamondreward));
  requestAd();
}

void GameOver::LevelFailed() {
  LevelReward = 0;
  show(LevelfailedDialouge, true);
  auto gp = GamePlay::instance;
  // The controller's scene may be gone by now, but its message can still be read through the
  // instance.
  write(levelfailedtxt, gp.assigned() ? gp->failMessage : std::string());
  auto record = liveRecord();
  // After a completion in the same visit its score is already in the total.
  if (record && !paidTotalScore_) record->TotalScore = addSaturated(record->TotalScore, Levelscore);
  save();
  write(TotalscoreText, std::to_string(record ? record->TotalScore : 0));
  write(TotalBalance, "$" + std::to_string(record ? record->balance : 0));
  write(LevelRewardText, std::to_string(LevelReward));
}

void GameOver::mainmenu() {
  requestAd();
  world().time().timeScale = 1.0f;
  show(Loading, true);
  world().loadSceneAsync("MainMenu");
}

void GameOver::Restart() {
  requestAd();
  world().time().timeScale = 1.0f;
  show(Loading, true);
  world().loadSceneAsync("GameplayScene");
}

void GameOver::NextLevel() {
  show(Loading, true);
  // The selection moves on before the load is requested; start has already hidden the button if
  // that level is not playable.
  if (auto levels = LevelSelection::instance; levels.assigned()) levels->CurrentLevel += 1;
  world().loadSceneAsync("GameplayScene");
}
