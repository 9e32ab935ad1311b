#pragma once
// Removes its object a fixed time after it starts: effects, holders of finished cameras.

#include "engine/game_object.h"

class DestroyObject : public engine::Behaviour {
 public:
  DestroyObject() = default;
  explicit DestroyObject(float seconds) : duration(seconds) {}
  DestroyObject(const DestroyObject&) = default;

  float duration = 2.0f;  // scaled seconds

  void start() override;
};
