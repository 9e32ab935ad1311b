#pragma once
// A hazard that hurts the player: a blow of 500 with no attacker, bound to an animation or UI event.

#include "engine/game_object.h"

class HurtPlayer : public engine::Behaviour {
 public:
  void Damage();
};
