#pragma once
// A dead body that lies for `fallAfterSec` seconds and then sinks into the ground, one unit per
// second of play, for 10000 steps.

#include "engine/game_object.h"
#include "engine/routine.h"

class EnemyDeath : public engine::Behaviour {
 public:
  EnemyDeath() = default;
  EnemyDeath(const EnemyDeath&) = default;

  float fallAfterSec = 4.0f;

  void start() override { startRoutine(Sink()); }

 private:
  engine::Routine Sink();
};
