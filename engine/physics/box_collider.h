#pragma once
// A box volume: crates, walls, trigger zones.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vec3 size() const { return size_; }
  void setSize(Vec3 size);  // local units, each >= 0

  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;

 private:
  Vec3 size_ = Vec3::one();
};

}  // namespace engine
