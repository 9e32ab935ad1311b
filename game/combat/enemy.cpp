/*
 * Wanders a body about its home square. While a decision timer runs the goal and state hold; the
 * frame that finds it at zero or below picks both anew. After that choice, update probes the
 * ground, turns the body, blends the horizontal direction, adds the fall and moves it. The
 * direction and fall speed carry over from frame to frame.
 */
#include "game/combat/enemy.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "game/combat/damage_manager.h"

void Enemy::start() {
  if (!animation) animation = getComponent<engine::ClipPlayer>();
  characterController = getComponent<engine::CharacterController>();
  if (animation) animation->crossFade(IdlePose, 0.0f);
}

void Enemy::update() {
  auto& w = world();
  const float dt = w.time().deltaTime;
  if (timethink <= 0.0f) {
    const float x = w.random().range(-PatolDistance, PatolDistance);
    const float z = w.random().range(-PatolDistance, PatolDistance);
    targetPosition = home + engine::Vec3{x, 0.0f, z};
    timethink = w.random().range(AiDelayMin, AiDelayMax);
    // The upper bound is exclusive, so this gives 0 or 1.
    state = w.random().range(0, 2);
  } else {
    timethink -= dt;
  }
  isGrounded = GroundChecking();
  const engine::Vec3 p = go().position();
  // Keeping the goal at the body's own height keeps the turn level.
  targetPosition.y = p.y;
  engine::Vec3 towards = targetPosition - p;
  if (towards.length() > engine::kEpsilon) {
    towards = towards.normalized();
    // At 0.02 s a frame turns a tenth of the remaining angle; the clamp stops overshoot when a
    // frame exceeds 0.2 s.
    go().setRotation(engine::slerp(go().rotation(), engine::Quat::lookRotation(towards), std::min(1.0f, 5.0f * dt)));
  }
  auto animator = getComponent<engine::Animator>();
  if (state == 0) {
    if (animation) animation->crossFade(RunPose, 0.3f);
    moveDirection = engine::lerp(moveDirection, towards, std::min(1.0f, Slip * dt));
    if (animator) animator->setFloat("movementX", 2.0f);
  } else {
    if (animation) animation->crossFade(IdlePose, 0.3f);
    moveDirection = {};
    if (animator) animator->setFloat("movementX", 0.0f);
  }
  // Replaces the blended height, so Slip does not soften the fall.
  moveDirection.y = fallvelocity;
  const engine::Vec3 motion = engine::Vec3{moveDirection.x, fallvelocity, moveDirection.z} * (Speed * dt);
  if (characterController) characterController->move(motion);
  else go().setPosition(p + motion);
  if (!isGrounded) fallvelocity += GravityMult * -90.0f * dt;
}

float Enemy::reportHp() const {
  auto damage = getComponent<DamageManager>();
  return damage ? static_cast<float>(std::max(0, damage->hp)) : 0.0f;
}

std::string Enemy::reportState() const {
  if (!go().activeInHierarchy()) return "dead";
  return state == 0 ? "running" : "standing";
}
