#pragma once
// Shows an effect object when Space is released, and hides it again once its effect has run out.
// The effect is a timed object: alive while its own object is active.

#include "engine/game_object.h"

class PlayAnimOnKeyUp : public engine::Behaviour {
 public:
  PlayAnimOnKeyUp() = default;
  PlayAnimOnKeyUp(const PlayAnimOnKeyUp&) = default;

  engine::Ref<engine::GameObject> mainProjectile;
  // The effect whose end hides `mainProjectile`: it is alive while it exists and is active (a
  // DisableObjectC or DestroyObject on it ends it).
  engine::Ref<engine::GameObject> mainParticleSystem;

  void update() override;
};
