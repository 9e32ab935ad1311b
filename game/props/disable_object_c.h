#pragma once
// Hides its object `duration` seconds after each time it is shown: flashes, notices, muzzle light.
// Showing it again within that time schedules another hide; neither replaces the other.

#include "engine/game_object.h"

class DisableObjectC : public engine::Behaviour {
 public:
  DisableObjectC() = default;
  DisableObjectC(const DisableObjectC&) = default;

  float duration = 4.0f;  // scaled seconds

  void onEnable() override;
  void DisableIt();
};
