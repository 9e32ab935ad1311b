#pragma once
// The player's ragdoll: finds a "Stuck" pose within 20 units, shows it instead of the ragdoll and
// points the death camera at it, then ends the mission 3 seconds after death.

#include "engine/game_object.h"

class PlayerDeath : public engine::Behaviour {
 public:
  PlayerDeath() = default;
  PlayerDeath(const PlayerDeath&) = default;

  engine::Ref<engine::GameObject> hunterRagdoll;  // the ragdoll's own body
  engine::Ref<engine::GameObject> deathCamera;    // carries a CameraLookAt

  void start() override { StuckBody(); }
  void StuckBody();
  void GameOver();
};
