/*
 * Builds the primitive shapes in code and recomputes normals for a given mesh. Each shape function
 * fills a Builder, whose vertex() returns the index that tri() and quad() join into faces. Corner
 * order makes cross(b - a, c - a) point outward, and computeNormals takes its direction from that
 * same order. The lookup functions build their tables on first call, then share the same constant
 * meshes.
 */
#include "engine/render/mesh.h"

#include <array>
#include <cmath>

namespace engine {

// A vertex shared by several triangles gets the blend of their directions, while one used by a
// single triangle keeps that face's flat normal. Indices must lie below positions.size(); one or
// two left over at the end are ignored.
void Mesh::computeNormals() {
  normals.assign(positions.size(), Vec3{});
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
    Vec3 n = cross(b - a, c - a);  // length is twice the area: larger faces weigh more
    for (std::size_t k = 0; k < 3; ++k) normals[indices[i + k]] += n;
  }
  for (auto& n : normals) n = n.normalized();
}

namespace {

struct Builder {
  Mesh m;
  std::uint32_t vertex(Vec3 p, Vec3 n) {
    m.positions.push_back(p);
    m.normals.push_back(n.normalized());
    return static_cast<std::uint32_t>(m.positions.size() - 1);
  }
  void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) { tri(a, b, c); tri(a, c, d); }
};

// Faces around the Y axis and rings pole to pole.
struct Detail {
  int segments;
  int rings;
};
// Ring counts are even so that ring rings / 2 lies at latitude 0, where roundBody splits a
// capsule.
constexpr Detail kFine{20, 14};
constexpr Detail kCoarse{8, 6};

Mesh box() {
  Builder b;
  const std::array<Vec3, 6> normals{Vec3::right(), Vec3::left(), Vec3::up(), Vec3::down(), Vec3::forward(), Vec3::back()};
  for (Vec3 n : normals) {
    // Two axes spanning the face, chosen so that u x v points along n.
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    // Y is parallel to the normals of the top and bottom and would give a zero cross product, so
    // those faces start from X. For n = (1, 0, 0): u = (0, 1, 0) and v = (0, 0, 1).
    Vec3 v = cross(n, u);
    u = cross(v, n);
    Vec3 c = n * 0.5f;
    auto p = [&](float su, float sv) { return c + u * (0.5f * su) + v * (0.5f * sv); };
    // Faces share no corners: 6 x 4 = 24 vertices let each keep its own flat normal.
    auto i0 = b.vertex(p(-1, -1), n), i1 = b.vertex(p(-1, 1), n), i2 = b.vertex(p(1, 1), n), i3 = b.vertex(p(1, -1), n);
    b.quad(i0, i3, i2, i1);  // clockwise seen from outside, as every mesh
  }
  return b.m;
}

// Latitude rings of radius 0.5; `stretch` moves the upper half up and the lower half down.
Mesh roundBody(float stretch, Detail d) {
  const int kSegments = d.segments, kRings = d.rings;
  Builder b;
  // For a capsule with 14 rings, r = 7 and r = 8 both map to ring 7, one moved down and one up;
  // the quads between them form the straight wall.
  int rows = kRings + (stretch > 0 ? 1 : 0);
  std::vector<std::uint32_t> grid;
  for (int r = 0; r <= rows; ++r) {
    int ring = r > kRings / 2 && stretch > 0 ? r - 1 : r;  // the equator ring appears twice when stretched
    float lat = kPi * (static_cast<float>(ring) / kRings - 0.5f);  // -pi/2 .. pi/2
    float y = std::sin(lat) * 0.5f, rad = std::cos(lat) * 0.5f;
    float offset = stretch > 0 ? (r <= kRings / 2 ? -stretch : stretch) : 0.0f;
    // The last column repeats the first position, so at(r, s + 1) needs no wrap: 20 segments give
    // 21 vertices per row.
    for (int s = 0; s <= kSegments; ++s) {
      float lon = 2 * kPi * static_cast<float>(s) / kSegments;
      Vec3 n{std::cos(lon) * std::cos(lat), std::sin(lat), std::sin(lon) * std::cos(lat)};
      grid.push_back(b.vertex({std::cos(lon) * rad, y + offset, std::sin(lon) * rad}, n));
    }
  }
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s < kSegments; ++s) {
      auto at = [&](int rr, int ss) { return grid[static_cast<std::size_t>(rr) * (kSegments + 1) + ss]; };
      b.quad(at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1));
    }
  return b.m;
}

// A disc of radius 0.5 at height y facing along ny (+1 or -1).
void disc(Builder& b, float y, float ny, int kSegments) {
  Vec3 n{0, ny, 0};
  // The disc has its own rim vertices because sharing the side's would mix a Y normal with an
  // outward one.
  auto centre = b.vertex({0, y, 0}, n);
  for (int s = 0; s <= kSegments; ++s) {
    float lon = 2 * kPi * static_cast<float>(s) / kSegments;
    auto v = b.vertex({std::cos(lon) * 0.5f, y, std::sin(lon) * 0.5f}, n);
    // Clockwise seen from the side it faces.
    if (s > 0) ny > 0 ? b.tri(centre, v, v - 1) : b.tri(centre, v - 1, v);
  }
}

Mesh cylinder(Detail d) {
  const int kSegments = d.segments;
  Builder b;
  for (int s = 0; s <= kSegments; ++s) {
    float lon = 2 * kPi * static_cast<float>(s) / kSegments;
    Vec3 n{std::cos(lon), 0, std::sin(lon)};
    auto lo = b.vertex({n.x * 0.5f, -1, n.z * 0.5f}, n);
    b.vertex({n.x * 0.5f, 1, n.z * 0.5f}, n);
    // Vertices come in low, high pairs, so lo - 2 and lo - 1 are the previous pair: at s = 1, lo
    // is 2 and the quad is 0, 1, 3, 2.
    if (s > 0) b.quad(lo - 2, lo - 1, lo + 1, lo);
  }
  disc(b, 1, 1, kSegments);
  disc(b, -1, -1, kSegments);
  return b.m;
}

Mesh cone(Detail d) {
  const int kSegments = d.segments;
  Builder b;
  // The side runs from (0.5, 0) to (0, 1), direction (-0.5, 1); its dot product with (1, 0.5) is
  // 0, so that is the normal.
  const float slope = 0.5f;  // radius over height, for the side normal
  for (int s = 0; s <= kSegments; ++s) {
    float lon = 2 * kPi * static_cast<float>(s) / kSegments;
    Vec3 n = Vec3{std::cos(lon), slope, std::sin(lon)}.normalized();
    auto base = b.vertex({std::cos(lon) * 0.5f, 0, std::sin(lon) * 0.5f}, n);
    // The apex is repeated per segment so that each copy carries the normal of its own direction.
    b.vertex({0, 1, 0}, n);
    if (s > 0) b.tri(base - 2, base - 1, base);
  }
  disc(b, 0, -1, kSegments);
  return b.m;
}

Mesh plane() {
  Builder b;
  Vec3 n = Vec3::up();
  auto a = b.vertex({-5, 0, -5}, n), c = b.vertex({-5, 0, 5}, n), d = b.vertex({5, 0, 5}, n), e = b.vertex({5, 0, -5}, n);
  b.quad(a, c, d, e);
  return b.m;
}

}  // namespace

std::shared_ptr<const Mesh> primitiveMesh(PrimitiveKind kind) {
  // The enum value is the index, so the entries must keep PrimitiveKind's order. The table holds a
  // reference to each mesh, which keeps the raw pointer from MeshRenderer::meshAddress valid.
  static const std::array<std::shared_ptr<const Mesh>, 6> meshes{
      std::make_shared<const Mesh>(box()),            std::make_shared<const Mesh>(roundBody(0, kFine)),
      std::make_shared<const Mesh>(cylinder(kFine)),  std::make_shared<const Mesh>(roundBody(0.5f, kFine)),
      std::make_shared<const Mesh>(plane()),          std::make_shared<const Mesh>(cone(kFine))};
  return meshes[static_cast<std::size_t>(kind)];
}

std::shared_ptr<const Mesh> coarsePrimitiveMesh(PrimitiveKind kind) {
  // Box and plane have no curve to simplify, so they reuse the fine meshes.
  static const std::array<std::shared_ptr<const Mesh>, 6> meshes{
      primitiveMesh(PrimitiveKind::Box),                std::make_shared<const Mesh>(roundBody(0, kCoarse)),
      std::make_shared<const Mesh>(cylinder(kCoarse)),  std::make_shared<const Mesh>(roundBody(0.5f, kCoarse)),
      primitiveMesh(PrimitiveKind::Plane),              std::make_shared<const Mesh>(cone(kCoarse))};
  return meshes[static_cast<std::size_t>(kind)];
}

const char* primitiveName(PrimitiveKind kind) {
  switch (kind) {
    case PrimitiveKind::Box: return "Box";
    case PrimitiveKind::Sphere: return "Sphere";
    case PrimitiveKind::Cylinder: return "Cylinder";
    case PrimitiveKind::Capsule: return "Capsule";
    case PrimitiveKind::Plane: return "Plane";
    case PrimitiveKind::Cone: return "Cone";
  }
  return "?";
}

}  // namespace engine
