#include "engine/physics/box_collider.h"

#include "engine/physics/physics_internal.h"

namespace engine {

void BoxCollider::setSize(Vec3 size) {
  size = absScale(size);
  if (size_ == size) return;
  size_ = size;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 s) const {
  Vec3 half = scale(size_, s) * 0.5f;
  auto box = std::make_unique<btBoxShape>(toBt(half));
  // Bullet's box margin is inside the half extents; keep it below the thinnest side.
  float thinnest = std::min({half.x, half.y, half.z});
  box->setMargin(std::min(0.04f, thinnest * 0.5f));
  return box;
}

}  // namespace engine
