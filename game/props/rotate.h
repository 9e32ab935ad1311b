#pragma once
// Turns its object about its own z axis, starting one second after it is shown: fans, radar
// dishes, a windmill. The speed is per frame, so it turns faster at higher frame rates.

#include "engine/game_object.h"

class rotate : public engine::Behaviour {
 public:
  rotate() = default;
  explicit rotate(float degreesPerFrame) : speed(degreesPerFrame) {}
  rotate(const rotate&) = default;

  float speed = 0.0f;  // degrees per frame
  bool StartRotate = false;

  void onEnable() override;
  void update() override;
  void rotatestart();
};
