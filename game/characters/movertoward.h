#pragma once
// Homes on the object tagged "target" at a steady speed, facing it, never passing it.

#include "engine/game_object.h"
#include "game/characters/freezable.h"

class movertoward : public engine::Behaviour, public Freezable {
 public:
  movertoward() = default;
  movertoward(const movertoward&) = default;

  engine::Ref<engine::GameObject> target;
  float speed = 2.0f;  // units per second

  void start() override;
  void update() override;
  void Freeze() override { setEnabled(false); }
  void UnFreeze() override { setEnabled(true); }
};
