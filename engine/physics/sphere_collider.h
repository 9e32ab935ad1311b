#pragma once
// A ball volume: bullets, pick-ups, round trigger zones.

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  // Local units [Limit: >= 0]; scaled by the largest axis of the object's scale.
  void setRadius(float radius);

  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
