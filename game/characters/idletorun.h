#pragma once
// Stands for 15 seconds, then walks to the object tagged "target"; runs there once the player has
// fired. Walking steps scheduled before the shot still arrive and add to the run.

#include "engine/game_object.h"
#include "game/characters/freezable.h"

class idletorun : public engine::Behaviour, public Freezable {
 public:
  idletorun() = default;
  idletorun(const idletorun&) = default;

  engine::Ref<engine::GameObject> target;
  float speed = 4.0f;      // units per second
  float walkspeed = 1.2f;  // units per second

  void start() override;
  void update() override;
  void walk();
  void Freeze() override { setEnabled(false); }
  void UnFreeze() override { setEnabled(true); }
};
