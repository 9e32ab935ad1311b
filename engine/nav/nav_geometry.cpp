/*
 * Gathers shapes into one vertex list and one index list for the navigation build. Each adder
 * notes the current vertex count as its base, pushes its vertices and offsets its indices by that
 * base, so shapes can be added in any order. Vertices are not merged between shapes. Triangles are
 * wound so that the cross product of their first two edges points out of the facing side, and
 * placements that mirror a shape swap two indices to keep this true.
 */
#include "engine/nav/nav_geometry.h"

#include <algorithm>

#include "engine/render/height_field.h"
#include "engine/render/mesh.h"

namespace engine {

void NavGeometry::bounds(Vec3& min, Vec3& max) const {
  if (vertices.empty()) {
    min = max = Vec3::zero();
    return;
  }
  // Starting from a real vertex keeps the origin out of the box. Vertices that no triangle uses
  // still count.
  min = max = vertices.front();
  for (const Vec3& v : vertices) {
    min = {std::min(min.x, v.x), std::min(min.y, v.y), std::min(min.z, v.z)};
    max = {std::max(max.x, v.x), std::max(max.y, v.y), std::max(max.z, v.z)};
  }
}

void NavGeometry::addTriangle(Vec3 a, Vec3 b, Vec3 c) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavGeometry::addGround(Vec3 center, float sizeX, float sizeZ) {
  const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
  // The corners run clockwise seen from above and the two triangles share the diagonal a to c, so
  // both face up.
  const Vec3 a = center + Vec3{-hx, 0, -hz}, b = center + Vec3{-hx, 0, hz};
  const Vec3 c = center + Vec3{hx, 0, hz}, d = center + Vec3{hx, 0, -hz};
  addTriangle(a, b, c);
  addTriangle(a, c, d);
}

void NavGeometry::addBox(Vec3 center, Vec3 size, Quat rotation) {
  const Vec3 h = size * 0.5f;
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the side on X, Y and Z: corner 5 is binary 101, so it lies at +x, -y,
    // +z. The face table below relies on this numbering.
    const Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    vertices.push_back(center + rotation * local);
  }
  // Each face as two triangles; the winding is chosen from the outward normal so it cannot be wrong.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& f : kFaces) {
    const Vec3 p0 = vertices[base + f[0]], p1 = vertices[base + f[1]], p2 = vertices[base + f[2]];
    // p0 and p2 are opposite corners of the face, so their midpoint is its centre.
    const Vec3 faceCenter = (p0 + p2) * 0.5f;
    const bool outward = dot(cross(p1 - p0, p2 - p0), faceCenter - center) > 0;
    const std::uint32_t q[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
    if (outward)
      indices.insert(indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    else
      indices.insert(indices.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
  }
}

void NavGeometry::addMesh(const Mesh& mesh, const NavTransform& at) {
  addMesh(mesh.positions, mesh.indices, at);
}

void NavGeometry::addMesh(const std::vector<Vec3>& positions, const std::vector<std::uint32_t>& meshIndices,
                          const NavTransform& at) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // Unused positions are pushed too, so that base plus a mesh index still finds the right vertex.
  for (const Vec3& p : positions) vertices.push_back(at.apply(p));
  // An odd number of negative scales reverses the winding. Two, as in (-1, -1, 1), amount to a
  // rotation and need no swap.
  const bool mirrored = at.scale.x * at.scale.y * at.scale.z < 0;
  // Drops a trailing incomplete triangle: 8 indices are read as 6.
  const std::size_t n = meshIndices.size() / 3 * 3;
  for (std::size_t i = 0; i < n; i += 3) {
    const std::uint32_t a = meshIndices[i], b = meshIndices[i + 1], c = meshIndices[i + 2];
    // A bad index would reach past this mesh, perhaps into a shape added later, so its triangle is
    // left out.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    if (mirrored)
      indices.insert(indices.end(), {base + a, base + c, base + b});
    else
      indices.insert(indices.end(), {base + a, base + b, base + c});
  }
}

void NavGeometry::addHeightField(const HeightField& field, const NavTransform& at) {
  if (!field.valid()) return;
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // Vertices go in row by row, which the index formula below depends on: column c of row r is base
  // + r * cols + c.
  for (int r = 0; r < field.rows; ++r)
    for (int c = 0; c < field.columns; ++c)
      vertices.push_back(at.apply({c * field.cellSize, field.at(c, r), r * field.cellSize}));
  const bool mirrored = at.scale.x * at.scale.y * at.scale.z < 0;
  const auto cols = static_cast<std::uint32_t>(field.columns);
  // Cells lie between grid points, so a field of 3 by 3 points makes 2 by 2 cells and 8 triangles.
  for (int r = 0; r + 1 < field.rows; ++r)
    for (int c = 0; c + 1 < field.columns; ++c) {
      const std::uint32_t v00 = base + static_cast<std::uint32_t>(r) * cols + static_cast<std::uint32_t>(c);
      const std::uint32_t v10 = v00 + 1, v01 = v00 + cols, v11 = v01 + 1;
      if (mirrored)
        indices.insert(indices.end(), {v00, v10, v01, v10, v11, v01});
      else
        indices.insert(indices.end(), {v00, v01, v10, v10, v01, v11});
    }
}

void NavGeometry::append(const NavGeometry& other) {
  // Must be read before the insertion, since the other geometry's indices count from its own first
  // vertex.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

}  // namespace engine
