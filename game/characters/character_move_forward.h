#pragma once
// Runs straight ahead for good: every physics step its rigid body's velocity is its forward axis
// times speed x 100 x the step length (10 units per second with the defaults), "movementX" 2.

#include "engine/game_object.h"
#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"


class CharacterMoveForward : public engine::Behaviour {
 public:
  CharacterMoveForward() = default;
  CharacterMoveForward(const CharacterMoveForward&) = default;

  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Animator> animator;
  float speed = 5.0f;

  void start() override;
  void fixedUpdate() override;
};
