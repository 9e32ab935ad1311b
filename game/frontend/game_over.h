#pragma once
// The results screen of a Campaign mission: shows the completion or failure panel, pays the
// mission's coins and diamonds into the live save record, unlocks the next level, writes the save
// file, and offers the ways on (main menu, the same level again, the next level).

#include <string>

#include "engine/game_object.h"
#include "engine/ui/text.h"

class GameOver : public engine::Behaviour {
 public:
  // Set by whoever completes or fails a mission before loading "GameOver"; consumed by the screen.
  static inline bool leveldone = false;
  static inline bool levelfail = false;
  // The completed mission's score (before the reward), shown on both panels and added to the
  // record's TotalScore; 0 on a visit without a completion.
  static inline int Levelscore = 0;
  // 65280 on a completed mission, 0 on a failed one.
  static inline int LevelReward = 0;
  // The mission score and longest kill distance (units), handed over when the last target falls.
  // Score is paid out (with the reward) on completion and then cleared, so that a completion that
  // hands over no new score cannot pay the previous one again.
  static inline int Score = 0;
  static inline float BestDistance = 0.0f;
  static constexpr int kLevelReward = 65280;
  static constexpr int kLastLevel = 30;

  static inline engine::Ref<GameOver> instance;

  engine::Ref<engine::GameObject> LevelcompleteDialouge;
  engine::Ref<engine::GameObject> LevelfailedDialouge;
  engine::Ref<engine::Text> levelfailedtxt;
  engine::Ref<engine::Text> LevelscoreText;
  engine::Ref<engine::Text> LevelRewardText;
  engine::Ref<engine::Text> DistanceText;
  engine::Ref<engine::Text> TotalscoreText;
  engine::Ref<engine::Text> TotalBalance;
  engine::Ref<engine::GameObject> nextbutton;
  engine::Ref<engine::GameObject> Loading;
  int diamondreward = 0;
  engine::Ref<engine::Text> diamondrewardText;
  // Shown with the reason when the save file could not be written; the live record keeps the
  // payment, so the next successful save stores it.
  engine::Ref<engine::GameObject> saveFailedNotice;
  engine::Ref<engine::Text> saveFailedText;
  // Scaled clock when the screen opened, seconds.
  double openedAt = 0.0;
  // The last save error of this visit; empty when every save succeeded.
  std::string saveError;

  void awake() override;
  void start() override;
  void update() override;

  void LevelComplete();
  void LevelFailed();
  void mainmenu();
  void Restart();
  void NextLevel();

  // General numeric format with up to 7 significant digits (152.3476, 80).
  static std::string FormatDistance(float distance);

 private:
  void save();
  bool paidTotalScore_ = false;
};
