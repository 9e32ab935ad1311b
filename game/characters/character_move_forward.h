#pragma once
// Runs straight ahead for good: every physics step its rigid body's velocity is its forward axis
// times speed x 100 x the step length (10 units per second with the defaults), "movementX" 2.

#include "engine/game_object.h"
#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/freezable.h"
#include "game/characters/reported_character.h"


class CharacterMoveForward : public engine::Behaviour, public ReportedCharacter, public Freezable {
 public:
  CharacterMoveForward() = default;
  CharacterMoveForward(const CharacterMoveForward&) = default;

  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Animator> animator;
  float speed = 5.0f;

  void start() override;
  void fixedUpdate() override;

  // Frozen (the kill camera), it stands: the body is held still until it runs on.
  void Freeze() override;
  void UnFreeze() override;
  const char* reportKind() const override { return "CharacterMoveForward"; }
  std::string reportState() const override;
  float reportHp() const override;
  int reportMovementX() const override { return frozen_ ? 0 : 2; }
  bool reportFrozen() const override { return frozen_; }

 private:
  bool frozen_ = false;
};
