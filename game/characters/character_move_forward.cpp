#include "game/characters/character_move_forward.h"

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/world.h"

void CharacterMoveForward::start() {
  rb = getComponent<engine::Rigidbody>();
  animator = getComponent<engine::Animator>();
}

void CharacterMoveForward::fixedUpdate() {
  if (animator) animator->setFloat("movementX", 2.0f);
  if (rb) rb->setVelocity(go().forward() * (speed * 100.0f * world().time().fixedDeltaTime));
}
