#pragma once
// The shop's follow camera: keeps `distance` behind its target's heading and `height` above it,
// easing yaw and height by their dampings, and looks at the target. With both dampings 0 it keeps
// its own yaw and height and only holds the distance and the view.

#include "engine/behaviour.h"
#include "engine/game_object.h"

class SmoothFollow : public engine::Behaviour {
 public:
  static inline engine::Ref<SmoothFollow> instance;

  engine::Ref<engine::GameObject> target;
  float distance = 10.0f;        // units
  float height = 5.0f;           // units above the target
  float rotationDamping = 0.0f;  // per second
  float heightDamping = 0.0f;    // per second

  void awake() override;
  void lateUpdate() override;
};
