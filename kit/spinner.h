#pragma once
// Spins its object about its own axes, as wheels and rotors do; a braking vehicle slows the x spin
// step by step.

#include "engine/game_object.h"

namespace kit {

class Spinner : public engine::Behaviour {
 public:
  Spinner() = default;
  explicit Spinner(engine::Vec3 degreesPerSecond) : speed(degreesPerSecond) {}
  Spinner(const Spinner&) = default;

  // Spin rate about the local x, y and z axes, degrees per second of scaled time (so a pause stops it).
  engine::Vec3 speed;

  void update() override;

  // Lowers the x spin rate by `amount` (degrees per second). A rate already at 0 or below is set to
  // exactly 0 instead, so a wheel never ends up spinning backwards by more than one step.
  void decreaseSpeedX(float amount);
};

}  // namespace kit
