#pragma once
// Keeps its object facing a target every frame: a lamp on a sentry, a sign towards the player.

#include "engine/game_object.h"

class CameraLookAt : public engine::Behaviour {
 public:
  CameraLookAt() = default;
  CameraLookAt(const CameraLookAt&) = default;

  engine::Ref<engine::GameObject> target;  // absent: nothing happens

  void update() override;
};
