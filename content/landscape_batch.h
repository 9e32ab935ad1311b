#pragma once
// Static scenery merged into a few meshes: every rock, wall and tree of a landscape drawn in a
// handful of calls instead of one per part. Parts keep their colour as vertex colours. Each cell
// also gets coarser stand-ins for the distance: round parts with fewer faces, and parts too small
// to cover a pixel there left out.

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/mesh.h"

namespace content {

class LandscapeBatch {
 public:
  // Parts are sorted into square cells of this many units, so that the renderer can skip the
  // cells out of view. [Limit: > 0]
  explicit LandscapeBatch(float cellSize = 160.0f) : cellSize_(cellSize) {}

  // Parts within `radius` units of `centre` (across the ground) go into cells of `cellSize` units
  // instead: around where the player stands, so that the detail levels, which go by a cell's
  // nearest point, can thin out what is a little further off in the same stretch. Applies to the
  // parts added after it. [Limit: cellSize > 0]
  void refineAround(engine::Vec3 centre, float radius, float cellSize) {
    fineCentre_ = centre;
    fineRadius_ = radius;
    fineCellSize_ = cellSize;
  }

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
  engine::Vec3 fineCentre_;
  float fineRadius_ = -1.0f, fineCellSize_ = 1.0f;
  // Fine cells first (tier 0), then the others; each by its column and row.
  std::map<std::tuple<int, int, int>, std::vector<Part>> cells_;
  std::size_t parts_ = 0;
};

}  // namespace content
