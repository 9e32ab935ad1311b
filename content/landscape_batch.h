#pragma once
// Static scenery merged into a few meshes: every rock, wall and tree of a landscape drawn in a
// handful of calls instead of one per part. Parts keep their colour as vertex colours. Each cell
// also gets coarser stand-ins for the distance: round parts with fewer faces, and parts too small
// to cover a pixel there left out.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/mesh.h"

namespace content {

class LandscapeBatch {
 public:
  // Parts are sorted into square cells of this many units, so that the renderer can skip the
  // cells out of view. [Limit: > 0]
  explicit LandscapeBatch(float cellSize = 160.0f) : cellSize_(cellSize) {}

  // A primitive of the standard sizes (see engine/render/mesh.h) scaled by `scale`, turned by the
  // Euler angles `rotation` (degrees) and centred at `position` in world units.
  void add(engine::PrimitiveKind kind, engine::Vec3 position, engine::Vec3 scale, engine::Color colour,
           engine::Vec3 rotation = {});

  struct Cell {
    std::shared_ptr<const engine::Mesh> mesh;
    std::vector<engine::MeshLod> lods;  // for `MeshRenderer::lods`, coarsest last
  };
  // One entry per occupied cell, in cell order; the batch is empty afterwards.
  std::vector<Cell> take();
  std::size_t partCount() const { return parts_; }

 private:
  struct Part {
    engine::PrimitiveKind kind;
    engine::Vec3 position, scale, rotation;
    engine::Color colour;
  };
  float cellSize_;
  std::map<std::pair<int, int>, std::vector<Part>> cells_;
  std::size_t parts_ = 0;
};

}  // namespace content
