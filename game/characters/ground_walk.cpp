/*
 * Tells whether a walker stands on something, casting a ray only when the character controller
 * does not already say so.
 */
#include "game/characters/ground_walk.h"

#include "engine/physics/physics.h"
#include "engine/world.h"

bool GroundWalk::probeGround(const engine::Behaviour& self) const {
  auto collider = self.getComponent<engine::Collider>();
  if (!collider) return false;
  if (characterController && characterController->isGrounded()) return true;
  const engine::Bounds b = collider->bounds();
  // A half height of 1 with the default distance gives a ray of 1.2 units.
  return engine::PhysicsWorld::of(self.world())
      .raycast(b.center, {0, -1, 0}, b.extents.y + DistanceToGround + 0.1f)
      .has_value();
}
