#pragma once
// The creature spawner of Survival and Hunter: copies creature templates at fixed spawn positions
// on a timer, at most one living creature per position, each new one stronger as the waves go by.
// The gameplay controller switches it on and off and raises its difficulty once per Survival wave.

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"

class SharkSpawner : public engine::Behaviour {
 public:
  bool SpawnOnStart = false;
  // New creatures attack; when false they are made harmless roamers.
  bool AttackMode = true;
  engine::RefList<engine::GameObject> enemyPrefabs;
  engine::RefList<engine::GameObject> enemyPositions;
  // New attackers go for the player at once and may target him.
  bool followPlayer = true;
  engine::Ref<engine::GameObject> fleePoint;
  engine::RefList<engine::GameObject> enableObjects;
  engine::RefList<engine::GameObject> disableObjects;
  // Scaled clock time of the next spawn attempt, seconds.
  float next = 1.0f;
  // Seconds between spawn attempts; never brought below 2 by IncreaseDifficulty.
  float frequency = 3.0f;
  // Spawn attempts are made only while true.
  bool autoSpawner = false;
  // Strength level of new creatures, from 1.
  int difficulty = 1;
  // Entry i: the creature last created at position i; a destroyed one frees the position.
  engine::RefList<engine::GameObject> spawnedPositions;
  // Creatures created so far.
  int spawned = 0;

  void start() override;
  void update() override;

  void StartAutoSpawner() { autoSpawner = true; }
  void StopSpawner() { autoSpawner = false; }
  // One step per Survival wave.
  void IncreaseDifficulty() {
    difficulty += 1;
    if (frequency > 2) frequency -= 1;
  }
  void SpawnEnemy();
  void EnableDisableObjects();
  bool IsSpawnerFull() const { return true; }

  // Creatures made here that are alive (not dead, not destroyed).
  int AliveCount() const;
};
