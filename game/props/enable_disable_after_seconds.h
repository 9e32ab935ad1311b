#pragma once
// Shows some objects and hides others once, a set time after the level starts: a truck that
// appears, a lamp that goes out.

#include "engine/game_object.h"

class EnableDisableAfterSeconds : public engine::Behaviour {
 public:
  EnableDisableAfterSeconds() = default;
  EnableDisableAfterSeconds(const EnableDisableAfterSeconds&) = default;

  float time = 1.0f;  // scaled seconds
  engine::RefList<engine::GameObject> enableObjects;
  engine::RefList<engine::GameObject> disableObjects;

  void start() override;
  void EnableDisable();
};
