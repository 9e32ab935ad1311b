/*
 * Drives a body by rewriting its velocity each physics step and reports its state and health.
 */
#include "game/characters/character_move_forward.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/world.h"
#include "game/combat/damage_manager.h"

void CharacterMoveForward::start() {
  rb = getComponent<engine::Rigidbody>();
  animator = getComponent<engine::Animator>();
}

void CharacterMoveForward::fixedUpdate() {
  if (animator) animator->setFloat("movementX", 2.0f);
  // With speed 5 and a 0.02 s step: 5 x 100 x 0.02 = 10 units per second. A different step length
  // changes the pace.
  if (rb) rb->setVelocity(go().forward() * (speed * 100.0f * world().time().fixedDeltaTime));
}

void CharacterMoveForward::Freeze() {
  frozen_ = true;
  setEnabled(false);
  // Disabling only ends the updates; the body would coast on with its last velocity.
  if (rb) rb->setVelocity({});
}

void CharacterMoveForward::UnFreeze() {
  frozen_ = false;
  setEnabled(true);
}

std::string CharacterMoveForward::reportState() const {
  if (!go().activeInHierarchy()) return "dead";
  return frozen_ ? "frozen" : "running";
}

float CharacterMoveForward::reportHp() const {
  auto damage = getComponent<DamageManager>();
  return damage ? static_cast<float>(std::max(0, damage->hp)) : 0.0f;
}
