#pragma once
// The scene's weather as bullets feel it. One per gameplay scene; it announces itself to the kit
// registry when created, and bullets read its wind when they are fired.

#include "engine/game_object.h"

namespace kit {

class EnvironmentHolder : public engine::Behaviour {
 public:
  EnvironmentHolder() = default;
  explicit EnvironmentHolder(engine::Vec3 windVector) : wind(windVector) {}
  EnvironmentHolder(const EnvironmentHolder&) = default;

  // World-space acceleration that wind adds to a bullet's velocity, units per second squared.
  engine::Vec3 wind;

  void awake() override;
};

}  // namespace kit
