#include "content/landscape_batch.h"

#include <cmath>
#include <vector>

namespace content {

using engine::Vec3;

namespace {

// Round parts of scenery are seen small and many: 8 around and 6 from pole to pole, a tenth of
// the triangles of the shared primitives. `stretch` pulls the halves apart into a capsule.
engine::Mesh lowPolyRound(float stretch) {
  constexpr int kAround = 8, kPoles = 6;
  engine::Mesh m;
  // A capsule repeats the equator ring, once for each half.
  const int rows = kPoles + (stretch > 0 ? 1 : 0);
  for (int r = 0; r <= rows; ++r) {
    int ring = stretch > 0 && r > kPoles / 2 ? r - 1 : r;
    float lat = engine::kPi * (static_cast<float>(ring) / kPoles - 0.5f);
    float offset = stretch > 0 ? (r <= kPoles / 2 ? -stretch : stretch) : 0.0f;
    for (int a = 0; a <= kAround; ++a) {
      float lon = 2 * engine::kPi * static_cast<float>(a) / kAround;
      Vec3 n{std::cos(lon) * std::cos(lat), std::sin(lat), std::sin(lon) * std::cos(lat)};
      m.positions.push_back(n * 0.5f + Vec3{0, offset, 0});
      m.normals.push_back(n);
    }
  }
  for (int r = 0; r < rows; ++r)
    for (int a = 0; a < kAround; ++a) {
      auto i = static_cast<std::uint32_t>(r * (kAround + 1) + a), up = i + kAround + 1;
      m.indices.insert(m.indices.end(), {i, up, up + 1, i, up + 1, i + 1});
    }
  return m;
}

// An eight-sided cylinder (diameter 1, height 2) or cone (base diameter 1 at y = 0, apex at
// y = 1), wound like the shared primitives.
engine::Mesh lowPolyRod(bool cone) {
  constexpr int kSides = 8;
  engine::Mesh m;
  auto vertex = [&](Vec3 p, Vec3 n) {
    m.positions.push_back(p);
    m.normals.push_back(n.normalized());
    return static_cast<std::uint32_t>(m.positions.size() - 1);
  };
  const float bottom = cone ? 0.0f : -1.0f, top = 1.0f;
  std::vector<std::uint32_t> low, high;
  for (int a = 0; a <= kSides; ++a) {
    float lon = 2 * engine::kPi * static_cast<float>(a) / kSides;
    Vec3 out{std::cos(lon), 0, std::sin(lon)};
    Vec3 n = cone ? Vec3{out.x, 0.5f, out.z} : out;
    low.push_back(vertex(out * 0.5f + Vec3{0, bottom, 0}, n));
    high.push_back(vertex(cone ? Vec3{0, top, 0} : out * 0.5f + Vec3{0, top, 0}, n));
  }
  for (int a = 0; a < kSides; ++a) {
    m.indices.insert(m.indices.end(), {low[a], high[a], high[a + 1]});
    if (!cone) m.indices.insert(m.indices.end(), {low[a], high[a + 1], low[a + 1]});
  }
  // Caps: the top faces up, the bottom down.
  std::uint32_t base = vertex({0, bottom, 0}, Vec3::down());
  std::vector<std::uint32_t> rim;
  for (int a = 0; a <= kSides; ++a) rim.push_back(vertex(m.positions[low[a]], Vec3::down()));
  for (int a = 0; a < kSides; ++a) m.indices.insert(m.indices.end(), {base, rim[a], rim[a + 1]});
  if (!cone) {
    std::uint32_t lid = vertex({0, top, 0}, Vec3::up());
    std::vector<std::uint32_t> edge;
    for (int a = 0; a <= kSides; ++a) edge.push_back(vertex(m.positions[high[a]], Vec3::up()));
    for (int a = 0; a < kSides; ++a) m.indices.insert(m.indices.end(), {lid, edge[a + 1], edge[a]});
  }
  return m;
}

const engine::Mesh& sceneryMesh(engine::PrimitiveKind kind) {
  static const engine::Mesh sphere = lowPolyRound(0.0f), capsule = lowPolyRound(0.5f), cylinder = lowPolyRod(false),
                            cone = lowPolyRod(true);
  if (kind == engine::PrimitiveKind::Sphere) return sphere;
  if (kind == engine::PrimitiveKind::Capsule) return capsule;
  if (kind == engine::PrimitiveKind::Cylinder) return cylinder;
  if (kind == engine::PrimitiveKind::Cone) return cone;
  return *engine::primitiveMesh(kind);
}

}  // namespace

void LandscapeBatch::add(engine::PrimitiveKind kind, Vec3 position, Vec3 scale, engine::Color colour, Vec3 rotation) {
  const engine::Mesh& source = sceneryMesh(kind);
  const engine::Quat turn = engine::Quat::euler(rotation);
  const std::pair<int, int> cell{static_cast<int>(std::floor(position.x / cellSize_)),
                                 static_cast<int>(std::floor(position.z / cellSize_))};
  engine::Mesh& m = cells_[cell];
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  // A negative scale would flip the winding; the scenery never mirrors, so sizes are taken as given.
  for (std::size_t i = 0; i < source.positions.size(); ++i) {
    Vec3 p = source.positions[i];
    m.positions.push_back(position + turn * Vec3{p.x * scale.x, p.y * scale.y, p.z * scale.z});
    Vec3 n = i < source.normals.size() ? source.normals[i] : Vec3::up();
    // Normals go through the inverse scale so that squashed spheres still light as their shape.
    m.normals.push_back((turn * Vec3{n.x / scale.x, n.y / scale.y, n.z / scale.z}).normalized());
    engine::Color c = i < source.colors.size() ? source.colors[i] : engine::Color::white();
    m.colors.push_back({c.r * colour.r, c.g * colour.g, c.b * colour.b, c.a * colour.a});
  }
  for (std::uint32_t index : source.indices) m.indices.push_back(base + index);
  ++parts_;
}

std::vector<std::shared_ptr<const engine::Mesh>> LandscapeBatch::take() {
  std::vector<std::shared_ptr<const engine::Mesh>> meshes;
  meshes.reserve(cells_.size());
  for (auto& [cell, mesh] : cells_) meshes.push_back(std::make_shared<const engine::Mesh>(std::move(mesh)));
  cells_.clear();
  parts_ = 0;
  return meshes;
}

}  // namespace content
