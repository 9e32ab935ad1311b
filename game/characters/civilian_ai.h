#pragma once
// A civilian's walk along its route. Declared with the freezing the character registry drives;
// the walking itself comes with the civilians.

#include "engine/game_object.h"

class CivilianAI : public engine::Behaviour {
 public:
  CivilianAI() = default;
  CivilianAI(const CivilianAI&) = default;

  // Stands still: its rigid body kinematic, its animator and this behaviour disabled.
  virtual void Freeze();
  virtual void UnFreeze();
  bool frozen() const { return frozen_; }

  // Travel speed along the route, units per second; a stop zone brakes vehicles by lowering it.
  float speed = 0.0f;

 private:
  bool frozen_ = false;
};
