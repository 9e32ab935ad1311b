/*
 * Clamps a ball's radius and builds its Bullet sphere at the given scale.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/physics/physics_internal.h"

namespace engine {

void SphereCollider::setRadius(float radius) {
  radius = std::max(0.0f, radius);
  if (radius_ == radius) return;
  radius_ = radius;
  shapeChanged();
}

// Radius 0.5 at scale (1, 3, 2) gives 1.5.
std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vec3 s) const {
  return std::make_unique<btSphereShape>(radius_ * std::max({s.x, s.y, s.z}));
}

}  // namespace engine
