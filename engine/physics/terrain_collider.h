#pragma once
// The ground of a landscape: a grid of heights whose corner (0, 0) sits at the object's origin,
// X across a row, Z down the rows (the same layout the terrain renderer draws).

#include <memory>

#include "engine/physics/collider.h"
#include "engine/render/height_field.h"

namespace engine {

class TerrainCollider : public Collider {
 public:
  const std::shared_ptr<const HeightField>& heightField() const { return field_; }
  // Shared with the renderer and kept alive while used; an invalid field gives no volume.
  void setHeightField(std::shared_ptr<const HeightField> field);

  bool isConcave() const override { return true; }
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  Vec3 shapeOrigin() const override;

 private:
  std::shared_ptr<const HeightField> field_;
};

}  // namespace engine
