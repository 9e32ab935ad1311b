#include "content/landscape_batch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

using engine::Vec3;

namespace {

// Round parts of scenery are seen small and many: 8 around and 6 from pole to pole up close, a
// tenth of the triangles of the shared primitives. `stretch` pulls the halves apart into a capsule.
// Each pole is one vertex and each ring closes on its first vertex (no seam copies), and the pole
// rows are fans, so no face is empty: the vertex and set-up work is spent on faces that show.
engine::Mesh lowPolyRound(float stretch, int kAround = 8, int kPoles = 6) {
  engine::Mesh m;
  // A capsule repeats the equator ring, once for each half.
  const int rows = kPoles + (stretch > 0 ? 1 : 0);
  auto vertex = [&](int r) {
    const int ring = stretch > 0 && r > kPoles / 2 ? r - 1 : r;
    const float lat = engine::kPi * (static_cast<float>(ring) / kPoles - 0.5f);
    const float offset = stretch > 0 ? (r <= kPoles / 2 ? -stretch : stretch) : 0.0f;
    return std::pair{lat, offset};
  };
  auto add = [&](Vec3 n, float offset) {
    m.positions.push_back(n * 0.5f + Vec3{0, offset, 0});
    m.normals.push_back(n);
  };
  add(Vec3::down(), vertex(0).second);  // index 0: the south pole
  for (int r = 1; r < rows; ++r) {
    const auto [lat, offset] = vertex(r);
    for (int a = 0; a < kAround; ++a) {
      const float lon = 2 * engine::kPi * static_cast<float>(a) / kAround;
      add({std::cos(lon) * std::cos(lat), std::sin(lat), std::sin(lon) * std::cos(lat)}, offset);
    }
  }
  add(Vec3::up(), vertex(rows).second);
  const auto north = static_cast<std::uint32_t>(m.positions.size() - 1);
  auto at = [&](int r, int a) {  // ring r in 1 .. rows - 1
    return static_cast<std::uint32_t>(1 + (r - 1) * kAround + a % kAround);
  };
  for (int a = 0; a < kAround; ++a) {
    m.indices.insert(m.indices.end(), {0u, at(1, a), at(1, a + 1)});
    for (int r = 1; r + 1 < rows; ++r)
      m.indices.insert(m.indices.end(), {at(r, a), at(r + 1, a), at(r + 1, a + 1), at(r, a), at(r + 1, a + 1), at(r, a + 1)});
    m.indices.insert(m.indices.end(), {at(rows - 1, a), north, at(rows - 1, a + 1)});
  }
  return m;
}

// An eight-sided cylinder (diameter 1, height 2) or cone (base diameter 1 at y = 0, apex at
// y = 1), wound like the shared primitives. Caps are flat polygons of sides - 2 faces.
engine::Mesh lowPolyRod(bool cone, int kSides = 8) {
  engine::Mesh m;
  auto vertex = [&](Vec3 p, Vec3 n) {
    m.positions.push_back(p);
    m.normals.push_back(n.normalized());
    return static_cast<std::uint32_t>(m.positions.size() - 1);
  };
  auto out = [&](float step) {
    const float lon = 2 * engine::kPi * step / static_cast<float>(kSides);
    return Vec3{std::cos(lon), 0, std::sin(lon)};
  };
  const float bottom = cone ? 0.0f : -1.0f, top = 1.0f;
  std::vector<std::uint32_t> low, high;
  for (int a = 0; a < kSides; ++a) {
    const Vec3 o = out(static_cast<float>(a));
    low.push_back(vertex(o * 0.5f + Vec3{0, bottom, 0}, cone ? Vec3{o.x, 0.5f, o.z} : o));
    // A cone's tip is one vertex per side, with the normal of the side's middle.
    const Vec3 mid = out(static_cast<float>(a) + 0.5f);
    high.push_back(cone ? vertex({0, top, 0}, {mid.x, 0.5f, mid.z}) : vertex(o * 0.5f + Vec3{0, top, 0}, o));
  }
  for (int a = 0; a < kSides; ++a) {
    const int b = (a + 1) % kSides;
    if (cone) {
      m.indices.insert(m.indices.end(), {low[a], high[a], low[b]});
    } else {
      m.indices.insert(m.indices.end(), {low[a], high[a], high[b]});
      m.indices.insert(m.indices.end(), {low[a], high[b], low[b]});
    }
  }
  // Caps: the top faces up, the bottom down.
  std::vector<std::uint32_t> rim;
  for (int a = 0; a < kSides; ++a) rim.push_back(vertex(m.positions[low[a]], Vec3::down()));
  for (int a = 1; a + 1 < kSides; ++a) m.indices.insert(m.indices.end(), {rim[0], rim[a], rim[a + 1]});
  if (!cone) {
    std::vector<std::uint32_t> edge;
    for (int a = 0; a < kSides; ++a) edge.push_back(vertex(m.positions[high[a]], Vec3::up()));
    for (int a = 1; a + 1 < kSides; ++a) m.indices.insert(m.indices.end(), {edge[0], edge[a + 1], edge[a]});
  }
  return m;
}

// Detail levels of a cell: the full one, then four for the distance. A level is drawn once one
// pixel spans `unitsPerPixel` units at the cell's nearest point (about 50, 95, 190 and 480 units
// away at 720 lines and 60 degrees); a part whose bounding radius is under `dropBelow` pixels
// there is left out (it is smaller still further away). `shape` is the most faces a round part
// keeps there: 0 is 8 around, 1 is 6 and 2 is 4.
struct Detail {
  float unitsPerPixel;
  float dropBelow;
  int shape;
};
constexpr Detail kDetails[] = {{0.0f, 0.0f, 0}, {0.08f, 0.0f, 0}, {0.15f, 0.5f, 1}, {0.3f, 1.0f, 1}, {0.75f, 1.5f, 2}};
constexpr int kDetailCount = sizeof kDetails / sizeof kDetails[0];

// The faces of a round part at a level, also by how many pixels its cross-section's radius spans
// there at most: fewer sides where the outline stays within a pixel of the circle's (four sides
// up to 3.4 pixels, six up to 7.5). Boxes and planes are as they are.
const engine::Mesh& sceneryMesh(engine::PrimitiveKind kind, int detail, float roundPixels) {
  static const engine::Mesh sphere[] = {lowPolyRound(0.0f), lowPolyRound(0.0f, 6, 4), lowPolyRound(0.0f, 4, 3)},
                            capsule[] = {lowPolyRound(0.5f), lowPolyRound(0.5f, 6, 4), lowPolyRound(0.5f, 4, 2)},
                            cylinder[] = {lowPolyRod(false), lowPolyRod(false, 6), lowPolyRod(false, 4)},
                            cone[] = {lowPolyRod(true), lowPolyRod(true, 6), lowPolyRod(true, 4)};
  const int shape = std::max(kDetails[detail].shape, roundPixels < 3.4f ? 2 : roundPixels < 7.5f ? 1 : 0);
  if (kind == engine::PrimitiveKind::Sphere) return sphere[shape];
  if (kind == engine::PrimitiveKind::Capsule) return capsule[shape];
  if (kind == engine::PrimitiveKind::Cylinder) return cylinder[shape];
  if (kind == engine::PrimitiveKind::Cone) return cone[shape];
  return *engine::primitiveMesh(kind);
}

// The radius of a round part's cross-section, units: what its number of sides shows on.
float roundRadius(engine::PrimitiveKind kind, Vec3 scale) {
  const float across = std::max(std::abs(scale.x), std::abs(scale.z));
  return 0.5f * (kind == engine::PrimitiveKind::Sphere ? std::max(across, std::abs(scale.y)) : across);
}

// Half the part's largest extent, units (the standard cylinder and capsule are 2 tall).
float partRadius(engine::PrimitiveKind kind, Vec3 scale) {
  const bool tall = kind == engine::PrimitiveKind::Cylinder || kind == engine::PrimitiveKind::Capsule;
  const float planeSide = kind == engine::PrimitiveKind::Plane ? 10.0f : 1.0f;
  return 0.5f * std::max({std::abs(scale.x) * planeSide, std::abs(scale.y) * (tall ? 2.0f : 1.0f),
                          std::abs(scale.z) * planeSide});
}

void append(engine::Mesh& m, const engine::Mesh& source, Vec3 position, Vec3 scale, engine::Color colour,
            engine::Quat turn) {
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
}

}  // namespace

void LandscapeBatch::add(engine::PrimitiveKind kind, Vec3 position, Vec3 scale, engine::Color colour, Vec3 rotation) {
  const bool fine = std::hypot(position.x - fineCentre_.x, position.z - fineCentre_.z) < fineRadius_;
  const float size = fine ? fineCellSize_ : cellSize_;
  const std::tuple<int, int, int> cell{fine ? 0 : 1, static_cast<int>(std::floor(position.x / size)),
                                       static_cast<int>(std::floor(position.z / size))};
  cells_[cell].push_back({kind, position, scale, rotation, colour});
  ++parts_;
}

std::vector<LandscapeBatch::Cell> LandscapeBatch::take() {
  std::vector<Cell> out;
  out.reserve(cells_.size());
  for (auto& [key, parts] : cells_) {
    Cell cell;
    std::size_t previousFaces = 0;
    for (int d = 0; d < kDetailCount; ++d) {
      auto kept = [&](const Part& p) {
        return d == 0 || partRadius(p.kind, p.scale) >= kDetails[d].dropBelow * kDetails[d].unitsPerPixel;
      };
      // Full detail up close (and through the scope, which narrows the view).
      auto shape = [&](const Part& p) -> const engine::Mesh& {
        const float pixels = d == 0 ? 1e9f : roundRadius(p.kind, p.scale) / kDetails[d].unitsPerPixel;
        return sceneryMesh(p.kind, d, pixels);
      };
      // Room for exactly what goes in: the cells live as long as the scene, and grown vectors
      // would keep up to as much again spare (a few MB over a level's scenery).
      std::size_t vertices = 0, indices = 0;
      for (const Part& p : parts)
        if (kept(p)) {
          vertices += shape(p).positions.size();
          indices += shape(p).indices.size();
        }
      engine::Mesh m;
      m.positions.reserve(vertices);
      m.normals.reserve(vertices);
      m.colors.reserve(vertices);
      m.indices.reserve(indices);
      for (const Part& p : parts)
        if (kept(p)) append(m, shape(p), p.position, p.scale, p.colour, engine::Quat::euler(p.rotation));
      auto mesh = std::make_shared<const engine::Mesh>(std::move(m));
      if (d == 0) {
        previousFaces = mesh->triangleCount();
        cell.mesh = std::move(mesh);
      } else if (mesh->triangleCount() < previousFaces) {
        // A level that saves nothing over the one before is not kept. An empty one is: the cell's
        // parts are all too small to see from there.
        previousFaces = mesh->triangleCount();
        cell.lods.push_back({kDetails[d].unitsPerPixel, std::move(mesh)});
      }
    }
    out.push_back(std::move(cell));
  }
  cells_.clear();
  parts_ = 0;
  return out;
}

}  // namespace content
