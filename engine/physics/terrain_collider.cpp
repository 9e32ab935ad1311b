/*
 * Turns a shared height grid into a Bullet heightfield and works out where its centre lies from
 * the object's origin. A missing or invalid grid gives no shape and a zero origin.
 */
#include "engine/physics/terrain_collider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/physics/physics_internal.h"

namespace engine {

namespace {
// Keeps the heights alive: Bullet reads them in place.
struct TerrainShape final : btHeightfieldTerrainShape {
  // The base is initialised before the member, so it reads f before f is moved from.
  TerrainShape(std::shared_ptr<const HeightField> f, float minH, float maxH)
      : btHeightfieldTerrainShape(f->columns, f->rows, f->heights.data(), minH, maxH, 1, false),
        field(std::move(f)) {}
  std::shared_ptr<const HeightField> field;
};

// The field must hold at least one height, which callers ensure through valid().
void heightRange(const HeightField& f, float& lo, float& hi) {
  auto [a, b] = std::minmax_element(f.heights.begin(), f.heights.end());
  lo = *a;
  hi = *b;
}
}  // namespace

void TerrainCollider::setHeightField(std::shared_ptr<const HeightField> field) {
  field_ = std::move(field);
  shapeChanged();
}

Vec3 TerrainCollider::shapeOrigin() const {
  if (!field_ || !field_->valid()) return {};
  float lo, hi;
  heightRange(*field_, lo, hi);
  // Bullet centres the grid on the middle of its box.
  return {field_->width() * 0.5f, (lo + hi) * 0.5f, field_->length() * 0.5f};
}

std::unique_ptr<btCollisionShape> TerrainCollider::makeShape(Vec3 s) const {
  if (!field_ || !field_->valid()) return nullptr;
  float lo, hi;
  heightRange(*field_, lo, hi);
  auto shape = std::make_unique<TerrainShape>(field_, lo, hi);
  // The grid is built with unit spacing, so cell size joins the X and Z scale: cells of 2 at scale
  // 3 span 6.
  shape->setLocalScaling(btVector3(field_->cellSize * s.x, s.y, field_->cellSize * s.z));
  shape->buildAccelerator();
  return shape;
}

}  // namespace engine
