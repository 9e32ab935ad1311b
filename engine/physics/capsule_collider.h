#pragma once
// A capsule volume: limbs and bodies of characters.

#include "engine/physics/collider.h"

namespace engine {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);  // local units [Limit: >= 0]
  // End to end, hemispheres included, local units; never less than the diameter.
  float height() const { return height_; }
  void setHeight(float height);
  CapsuleDirection direction() const { return direction_; }
  void setDirection(CapsuleDirection axis);

  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace engine
