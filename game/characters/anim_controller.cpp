/*
 * Casts a ray every frame and raises an animator flag on a hit, leaving a delayed AnimSetBool()
 * call to lower it.
 */
#include "game/characters/anim_controller.h"

#include "engine/anim/animator.h"
#include "engine/world.h"

void AnimController::update() {
  // Without a seePoint the ray starts at this object's own position.
  const engine::Vec3 from = seePoint ? seePoint->position() : go().position();
  auto hit = engine::PhysicsWorld::of(world()).raycast(from, go().forward(), 5.0f, mask);
  if (!hit || !hit->collider) return;
  world().log().debug(hit->collider->gameObject()->name());
  if (animator) animator->setBool("hardleDetect", true);
  invoke(&AnimController::AnimSetBool, 5.0f);
}

void AnimController::AnimSetBool() {
  if (animator) animator->setBool("hardleDetect", false);
}
