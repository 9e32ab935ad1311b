#pragma once
// Keeps its object turned towards a target every frame (the death camera, cutscene cameras).

#include "engine/game_object.h"

class CameraLookAt : public engine::Behaviour {
 public:
  CameraLookAt() = default;
  CameraLookAt(const CameraLookAt&) = default;

  engine::Ref<engine::GameObject> target;

  void lateUpdate() override {
    if (target) go().lookAt(target->position());
  }
};
