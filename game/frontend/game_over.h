#pragma once
// The results screen of a Campaign mission. Only its process-wide hand-over fields are declared
// here, which the gameplay scene fills before loading "GameOver"; the screen's behaviour (paying the
// rewards, its panels and buttons) comes with the results screen.

#include "engine/behaviour.h"

class GameOver : public engine::Behaviour {
 public:
  // Set by whoever completes or fails a mission before loading "GameOver"; consumed by the screen.
  static inline bool leveldone = false;
  static inline bool levelfail = false;
  static inline int Levelscore = 0;
  static inline int LevelReward = 0;
  // The mission score and longest kill distance (units), handed over when the last target falls.
  static inline int Score = 0;
  static inline float BestDistance = 0.0f;
};
