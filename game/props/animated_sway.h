#pragma once
// Moves one part of a prop while its animator plays a named state: a flag's cloth swinging in the
// wind, a grazing animal's head going down to the grass and up again. The animator only keeps
// time; this turns the state's progress into a turn of the part about its local axes.

#include <string>

#include "engine/anim/animator.h"
#include "engine/game_object.h"

class AnimatedSway : public engine::Behaviour {
 public:
  AnimatedSway() = default;
  AnimatedSway(const AnimatedSway&) = default;

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> part;
  std::string state;        // the state that moves the part; any other leaves it at rest
  engine::Vec3 rest;        // local Euler angles at rest, degrees
  engine::Vec3 amplitude;   // largest turn from rest per axis, degrees
  // false: swings both ways, rest ± amplitude (once per loop of the state); true: dips from rest
  // to rest + amplitude and back.
  bool oneWay = false;

  void lateUpdate() override;
};
