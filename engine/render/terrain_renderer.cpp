/*
 * Turns a height field into a coloured ground mesh and lists the renderer with its world while
 * enabled. mesh() builds on first request and returns the same pointer until markChanged() drops
 * it; whoever still holds the old mesh keeps it unchanged.
 */
#include "engine/render/terrain_renderer.h"

#include <cmath>

#include "engine/world.h"

namespace engine {

void TerrainRenderer::onEnable() { world().enabled<TerrainRenderer>().add(*this); }
void TerrainRenderer::onDisable() { world().enabled<TerrainRenderer>().remove(*this); }

// The copy draws the same ground; it builds its own mesh when first drawn.
TerrainRenderer::TerrainRenderer(const TerrainRenderer& other)
    : Behaviour(other),
      field(other.field),
      lowColor(other.lowColor),
      highColor(other.highColor),
      steepColor(other.steepColor),
      lowHeight(other.lowHeight),
      highHeight(other.highHeight),
      steepDegrees(other.steepDegrees),
      visible(other.visible) {}

std::shared_ptr<const Mesh> TerrainRenderer::mesh() const {
  if (!cached_) cached_ = std::make_shared<const Mesh>(buildTerrainMesh(*this));
  return cached_;
}

Mesh buildTerrainMesh(const TerrainRenderer& t) {
  Mesh m;
  const HeightField& f = t.field;
  // An invalid field yields an empty mesh, which mesh() caches like any other until markChanged().
  if (!f.valid()) return m;
  std::size_t n = static_cast<std::size_t>(f.columns) * f.rows;
  m.positions.reserve(n);
  m.normals.reserve(n);
  m.colors.reserve(n);
  for (int r = 0; r < f.rows; ++r)
    for (int c = 0; c < f.columns; ++c) {
      float x = c * f.cellSize, z = r * f.cellSize, h = f.at(c, r);
      Vec3 normal = f.normalAt(x, z);
      m.positions.push_back({x, h, z});
      m.normals.push_back(normal);
      Color ground = lerp(t.lowColor, t.highColor, mathf::inverseLerp(t.lowHeight, t.highHeight, h));
      // For a unit normal, y is the cosine of the slope angle; rounding can push it just past 1,
      // where acos gives NaN.
      float slope = std::acos(std::clamp(normal.y, -1.0f, 1.0f)) * kRad2Deg;
      // With steepDegrees at 35 the blend runs from 35 to 45, so a 40 degree slope is half
      // steepColor.
      m.colors.push_back(lerp(ground, t.steepColor, mathf::inverseLerp(t.steepDegrees, t.steepDegrees + 10.0f, slope)));
    }
  m.indices.reserve(static_cast<std::size_t>(f.columns - 1) * (f.rows - 1) * 6);
  for (int r = 0; r + 1 < f.rows; ++r)
    for (int c = 0; c + 1 < f.columns; ++c) {
      auto i = static_cast<std::uint32_t>(r * f.columns + c);
      auto right = i + 1, up = i + static_cast<std::uint32_t>(f.columns), diag = up + 1;
      // Both triangles face up. With 3 columns, cell 0 has up = 3, diag = 4 and right = 1, giving
      // 0, 3, 4 and 0, 4, 1.
      m.indices.insert(m.indices.end(), {i, up, diag, i, diag, right});
    }
  return m;
}

}  // namespace engine
