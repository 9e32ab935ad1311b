/*
 * Turns a radius, height and axis into a Bullet capsule. Setters clamp negative sizes to zero and
 * ask for a rebuild only when the value changes.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/physics/physics_internal.h"

namespace engine {

void CapsuleCollider::setRadius(float radius) {
  radius = std::max(0.0f, radius);
  if (radius_ == radius) return;
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  height = std::max(0.0f, height);
  if (height_ == height) return;
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(CapsuleDirection axis) {
  if (direction_ == axis) return;
  direction_ = axis;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vec3 s) const {
  const float along[] = {s.x, s.y, s.z};
  const int a = static_cast<int>(direction_);
  const float length = along[a];
  // The wider cross axis sets the radius. Radius 0.5 and height 2 along Y at scale (1, 3, 2) give
  // r = 1 and a cylinder of 6 - 2 = 4.
  const float across = std::max(along[(a + 1) % 3], along[(a + 2) % 3]);
  const float r = radius_ * across;
  // A height below the diameter leaves no cylinder, just a sphere.
  const float cylinder = std::max(0.0f, height_ * length - 2.0f * r);
  switch (direction_) {
    case CapsuleDirection::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case CapsuleDirection::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    case CapsuleDirection::Y: break;
  }
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

}  // namespace engine
