#pragma once
// The creature spawner of Survival and Hunter. Declared with the switch and the difficulty the
// gameplay controller drives; creating creatures at the spawn points comes with the spawner.

#include "engine/behaviour.h"

class SharkSpawner : public engine::Behaviour {
 public:
  // Spawn attempts are made only while true.
  bool autoSpawner = false;
  // Seconds between spawn attempts; never below 2 through IncreaseDifficulty.
  float frequency = 3.0f;
  // Strength level of new creatures, from 1.
  int difficulty = 1;

  void StartAutoSpawner() { autoSpawner = true; }
  void StopSpawner() { autoSpawner = false; }
  // One step per Survival wave.
  void IncreaseDifficulty() {
    difficulty += 1;
    if (frequency > 2) frequency -= 1;
  }
};
