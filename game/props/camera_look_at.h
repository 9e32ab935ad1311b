#pragma once
// Keeps its object turned towards a target every frame, after everything has moved: a searchlight
// on a sentry post, the death camera, cutscene cameras. Without a target it does nothing.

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
