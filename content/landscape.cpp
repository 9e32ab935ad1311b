#include "content/landscape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "content/landscape_batch.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/terrain_renderer.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveKind;
using engine::Ref;
using engine::Vec3;
using engine::World;

enum class Dwelling { Block, Hut, StiltHut, Bunker };
enum class Tree { None, Palm, Acacia, Dead };
enum class Vantage { Tower, Watchtower, Kopje, Pillar };

struct Style {
  Color groundLow, groundHigh, steep;
  float hills;  // height of the ridges on the horizon, units
  float rolls;  // height of the gentle waves of the near ground, units
  bool volcano = false;
  Dwelling dwelling;
  Color wall, roof;
  Color rock;
  Tree tree;
  Color foliage, trunk;
  Vantage vantage;
  int buildings, cover, rocks, trees;  // near the play area
  int farRocks, farTrees;              // on the hills beyond it
};

Style styleOf(const std::string& name) {
  if (name == "DesertNight")
    return {{0.72f, 0.62f, 0.46f, 1}, {0.62f, 0.54f, 0.42f, 1}, {0.5f, 0.44f, 0.38f, 1}, 45, 0.8f, false,
            Dwelling::Block, {0.7f, 0.6f, 0.46f, 1}, {0.55f, 0.47f, 0.36f, 1}, {0.55f, 0.5f, 0.45f, 1},
            Tree::Palm, {0.25f, 0.4f, 0.2f, 1}, {0.45f, 0.35f, 0.25f, 1}, Vantage::Tower, 16, 36, 26, 6, 80, 10};
  if (name == "Tropical")
    return {{0.36f, 0.55f, 0.24f, 1}, {0.22f, 0.42f, 0.18f, 1}, {0.42f, 0.38f, 0.3f, 1}, 75, 1.0f, false,
            Dwelling::StiltHut, {0.52f, 0.38f, 0.24f, 1}, {0.74f, 0.64f, 0.38f, 1}, {0.45f, 0.44f, 0.4f, 1},
            Tree::Palm, {0.2f, 0.5f, 0.18f, 1}, {0.5f, 0.38f, 0.26f, 1}, Vantage::Watchtower, 12, 26, 14, 60, 40, 160};
  if (name == "Volcanic")
    return {{0.24f, 0.21f, 0.2f, 1}, {0.32f, 0.26f, 0.23f, 1}, {0.16f, 0.13f, 0.13f, 1}, 60, 0.9f, true,
            Dwelling::Bunker, {0.46f, 0.44f, 0.41f, 1}, {0.32f, 0.31f, 0.3f, 1}, {0.13f, 0.11f, 0.11f, 1},
            Tree::Dead, {0.2f, 0.16f, 0.12f, 1}, {0.2f, 0.16f, 0.12f, 1}, Vantage::Pillar, 10, 36, 50, 16, 120, 30};
  if (name == "African")
    return {{0.64f, 0.55f, 0.33f, 1}, {0.52f, 0.5f, 0.27f, 1}, {0.58f, 0.46f, 0.36f, 1}, 40, 0.9f, false,
            Dwelling::Hut, {0.62f, 0.43f, 0.28f, 1}, {0.78f, 0.66f, 0.4f, 1}, {0.56f, 0.52f, 0.48f, 1},
            Tree::Acacia, {0.36f, 0.44f, 0.2f, 1}, {0.36f, 0.27f, 0.2f, 1}, Vantage::Kopje, 12, 24, 22, 40, 60, 120};
  return {{0.66f, 0.56f, 0.4f, 1}, {0.6f, 0.5f, 0.36f, 1}, {0.52f, 0.42f, 0.33f, 1}, 55, 0.8f, false,
          Dwelling::Block, {0.7f, 0.58f, 0.42f, 1}, {0.56f, 0.46f, 0.34f, 1}, {0.56f, 0.47f, 0.38f, 1},
          Tree::Palm, {0.3f, 0.48f, 0.22f, 1}, {0.5f, 0.4f, 0.28f, 1}, Vantage::Tower, 16, 36, 26, 8, 80, 10};
}

// The ground grid: 1280 x 1200 units, 8 per cell, with its corner here.
constexpr float kCell = 8.0f;
// Scenery within this many units of the vantage point is merged in finer cells.
constexpr float kFineScenery = 160.0f;
constexpr int kColumns = 161, kRows = 151;
constexpr float kOriginX = -640.0f, kOriginZ = -400.0f;
// Where play happens (people, routes, spawn points): level ground with low waves; hills rise
// beyond it. The collider covers only this much, which keeps navigation builds small.
constexpr float kPlayMinX = -180.0f, kPlayMaxX = 220.0f, kPlayMinZ = -60.0f, kPlayMaxZ = 330.0f;

float smoothstep(float a, float b, float x) {
  float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

std::uint32_t hash2(int x, int z, std::uint32_t seed) {
  std::uint32_t h = seed ^ (static_cast<std::uint32_t>(x) * 0x27d4eb2du) ^ (static_cast<std::uint32_t>(z) * 0x165667b1u);
  h ^= h >> 15;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

// Smooth value noise in [-1, 1] with three octaves.
float noise(float x, float z, std::uint32_t seed) {
  float total = 0, weight = 0, amplitude = 1;
  for (int octave = 0; octave < 3; ++octave) {
    int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    float fx = x - x0, fz = z - z0;
    fx = fx * fx * (3 - 2 * fx);
    fz = fz * fz * (3 - 2 * fz);
    auto corner = [&](int dx, int dz) { return (hash2(x0 + dx, z0 + dz, seed + octave) & 0xffff) / 32767.5f - 1.0f; };
    float a = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * fx;
    float b = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * fx;
    total += (a + (b - a) * fz) * amplitude;
    weight += amplitude;
    amplitude *= 0.5f;
    x *= 2.03f;
    z *= 2.03f;
  }
  return total / weight;
}

std::uint32_t seedOf(const LandscapeSite& site) {
  std::uint32_t h = 2166136261u;
  for (char c : site.name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  if (site.layout != 0) h = (h ^ static_cast<std::uint32_t>(site.layout) * 0x9E3779B1u) * 16777619u;
  return h;
}

// The scenery's own generator, apart from the world's, so that building a landscape does not
// change the random numbers the game draws.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed | 1u) {}
  float unit() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ & 0xffffff) / 16777216.0f;
  }
  float range(float low, float high) { return low + (high - low) * unit(); }
  int below(int n) { return std::min(n - 1, static_cast<int>(unit() * n)); }

 private:
  std::uint32_t state_;
};

Color shade(Color c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }

float distanceXZ(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

float hillShape(const Style& style, std::uint32_t seed, float x, float z) {
  float dx = std::max({kPlayMinX - x, x - kPlayMaxX, 0.0f});
  float dz = std::max({kPlayMinZ - z, z - kPlayMaxZ, 0.0f});
  float outside = std::hypot(dx, dz);
  float h = style.hills * smoothstep(0.0f, 280.0f, outside) * (0.6f + 0.4f * noise(x / 120.0f, z / 120.0f, seed));
  h += style.rolls * noise(x / 45.0f + 7.0f, z / 45.0f + 3.0f, seed + 11);
  if (style.volcano) {
    float r = std::hypot(x - 140.0f, z - 640.0f);
    float cone = 150.0f * std::pow(std::max(0.0f, 1.0f - r / 280.0f), 1.3f);
    if (r < 45.0f) cone -= (45.0f - r) * 0.9f;  // the crater
    h = std::max(h, cone);
  }
  return h;
}

float groundHeight(const Style& style, std::uint32_t seed, const LandscapeSite& site, float x, float z) {
  // Level under the vantage point and under every person, rising to the full shape a few cells out.
  float keep = smoothstep(10.0f, 30.0f, std::hypot(x - site.vantage.x, z - site.vantage.z));
  for (const Vec3& p : site.keepInView) keep = std::min(keep, smoothstep(6.0f, 22.0f, std::hypot(x - p.x, z - p.z)));
  for (const auto& patch : site.keepClear)
    keep = std::min(keep, smoothstep(patch.radius, patch.radius + 14.0f, std::hypot(x - patch.centre.x, z - patch.centre.z)));
  return keep <= 0.0f ? 0.0f : hillShape(style, seed, x, z) * keep;
}

// A finished mesh without the spare room its vectors grew: pieces live as long as the scene.
engine::Mesh fitted(engine::Mesh m) {
  m.positions.shrink_to_fit();
  m.normals.shrink_to_fit();
  m.colors.shrink_to_fit();
  m.indices.shrink_to_fit();
  return m;
}

// The part of the ground grid from column c0 to c1 and row r0 to r1, from every `step`-th point
// (and the last). A coarse piece gets a skirt hanging below its border: where it meets a finer
// neighbour (always the nearer one) their edges differ a little, and the skirt closes the slit.
engine::Mesh groundPiece(const engine::Mesh& grid, int c0, int r0, int c1, int r1, int step) {
  constexpr float kSkirt = 12.0f;  // units below the edge
  auto points = [step](int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; i += step) out.push_back(i);
    out.push_back(to);
    return out;
  };
  const std::vector<int> cols = points(c0, c1), rows = points(r0, r1);
  engine::Mesh piece;
  auto add = [&](int c, int r, float drop) {
    const auto i = static_cast<std::size_t>(r) * kColumns + c;
    piece.positions.push_back(grid.positions[i] - Vec3{0, drop, 0});
    piece.normals.push_back(grid.normals[i]);
    piece.colors.push_back(grid.colors[i]);
    return static_cast<std::uint32_t>(piece.positions.size() - 1);
  };
  for (int r : rows)
    for (int c : cols) add(c, r, 0);
  const auto across = static_cast<std::uint32_t>(cols.size());
  for (std::uint32_t r = 0; r + 1 < rows.size(); ++r)
    for (std::uint32_t c = 0; c + 1 < across; ++c) {
      // Clockwise seen from above, as mesh renderers' faces wind seen from outside.
      auto i = r * across + c;
      auto up = i + across, diag = up + 1, right = i + 1;
      piece.indices.insert(piece.indices.end(), {i, up, diag, i, diag, right});
    }
  if (step == 1) return fitted(std::move(piece));
  // Around the border, counter-clockwise seen from above, so that the skirt faces outwards.
  std::vector<std::uint32_t> border;
  const auto last = static_cast<std::uint32_t>(rows.size() - 1) * across;
  for (std::uint32_t c = 0; c < across; ++c) border.push_back(c);
  for (std::uint32_t r = 1; r < rows.size(); ++r) border.push_back(r * across + across - 1);
  for (std::uint32_t c = across - 1; c-- > 0;) border.push_back(last + c);
  for (std::uint32_t r = static_cast<std::uint32_t>(rows.size() - 1); r-- > 0;) border.push_back(r * across);
  std::vector<std::uint32_t> below;
  for (std::uint32_t v : border) {
    const std::size_t k = v;
    const int c = cols[k % across], r = rows[k / across];
    below.push_back(add(c, r, kSkirt));
  }
  for (std::size_t k = 0; k + 1 < border.size(); ++k)
    piece.indices.insert(piece.indices.end(), {border[k], border[k + 1], below[k + 1], border[k], below[k + 1], below[k]});
  return fitted(std::move(piece));
}

// Where the piece from column c0 to c1 and row r0 to r1 lies, drawn from every point or from every
// second, fourth, ... up to every `coarsest`-th: one part per cell of the coarsest level, since
// every finer level's faces lie within one of its cells and every face lies between the heights of
// its own corners.
std::vector<engine::GroundPart> groundParts(const engine::Mesh& grid, int c0, int r0, int c1, int r1, int coarsest) {
  std::vector<engine::GroundPart> parts;
  for (int ra = r0; ra < r1; ra += coarsest)
    for (int ca = c0; ca < c1; ca += coarsest) {
      const int cb = std::min(ca + coarsest, c1), rb = std::min(ra + coarsest, r1);
      engine::GroundPart part;
      part.min = part.max = grid.positions[static_cast<std::size_t>(ra) * kColumns + ca];
      std::fill(std::begin(part.edgeLow), std::end(part.edgeLow), part.min.y);
      for (int r = ra; r <= rb; ++r)
        for (int c = ca; c <= cb; ++c) {
          const Vec3 p = grid.positions[static_cast<std::size_t>(r) * kColumns + c];
          part.min = {std::min(part.min.x, p.x), std::min(part.min.y, p.y), std::min(part.min.z, p.z)};
          part.max = {std::max(part.max.x, p.x), std::max(part.max.y, p.y), std::max(part.max.z, p.z)};
          // A finer level's edge runs through the grid's points on that edge.
          const bool on[4] = {c == ca, c == cb, r == ra, r == rb};
          for (int e = 0; e < 4; ++e)
            if (on[e]) part.edgeLow[e] = std::min(part.edgeLow[e], p.y);
        }
      parts.push_back(part);
    }
  return parts;
}

class Builder {
 public:
  Builder(World& world, const LandscapeSite& site, Ref<GameObject> parent)
      : world_(world), site_(site), style_(styleOf(site.name)), seed_(seedOf(site)), dice_(seed_) {
    eye_ = site.vantage + Vec3{0, 1.6f, 0};
    parent_ = std::move(parent);
  }

  Ref<GameObject> build() {
    root_ = world_.createObject("Landscape", parent_);
    // The scenery near the player in cells of 40 units: the nearest stretch keeps full detail and
    // the rest of it thins out with the distance, for a few more draws.
    batch_.refineAround(site_.vantage, kFineScenery, 40.0f);
    ground();
    vantagePoint();
    coverBehindPeople();
    scatter();
    int n = 0;
    for (auto& cell : batch_.take()) {
      auto part = world_.createObject("Scenery" + std::to_string(++n), root_);
      auto look = part->addComponent<engine::MeshRenderer>();
      look->customMesh = std::move(cell.mesh);
      look->lods = std::move(cell.lods);
    }
    return root_;
  }

  float height(float x, float z) const { return groundHeight(style_, seed_, site_, x, z); }

 private:
  void ground() {
    engine::TerrainRenderer look;
    look.field = engine::HeightField(kColumns, kRows, kCell);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) look.field.at(c, r) = height(kOriginX + c * kCell, kOriginZ + r * kCell);
    look.lowColor = style_.groundLow;
    look.highColor = style_.groundHigh;
    look.steepColor = style_.steep;
    look.lowHeight = 0.0f;
    look.highHeight = style_.hills;
    engine::Mesh mesh = engine::buildTerrainMesh(look);
    // Patches of lighter and darker ground, so that distance and slope read without texture.
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
      Vec3 p = mesh.positions[i];
      float k = 1.0f + 0.07f * noise((p.x + kOriginX) / 23.0f, (p.z + kOriginZ) / 23.0f, seed_ + 5) +
                0.04f * noise((p.x + kOriginX) / 6.0f, (p.z + kOriginZ) / 6.0f, seed_ + 9);
      mesh.colors[i] = shade(mesh.colors[i], k);
    }
    // Drawn in square pieces, so that the pieces behind the player and beside the view are skipped;
    // far pieces are drawn from every second or fourth point of the grid.
    auto ground = world_.createObject("Ground", root_);
    ground->setPosition({kOriginX, 0, kOriginZ});
    constexpr int kPiece = 20;    // cells per side
    constexpr int kCoarsest = 8;  // grid steps of the coarsest stand-in
    for (int r0 = 0; r0 + 1 < kRows; r0 += kPiece)
      for (int c0 = 0; c0 + 1 < kColumns; c0 += kPiece) {
        const int c1 = std::min(c0 + kPiece, kColumns - 1), r1 = std::min(r0 + kPiece, kRows - 1);
        auto part = world_.createObject("GroundPiece", ground);
        auto drawn = part->addComponent<engine::MeshRenderer>();
        drawn->customMesh = std::make_shared<const engine::Mesh>(groundPiece(mesh, c0, r0, c1, r1, 1));
        drawn->groundParts = groundParts(mesh, c0, r0, c1, r1, kCoarsest);
        // Units per pixel at which a cell of 2, 4 and 8 steps is still about 40 pixels across (the
        // distance is to the piece's bounding ball, so its nearest ground is further still).
        drawn->lods = {{2 * kCell / 40.0f, std::make_shared<const engine::Mesh>(groundPiece(mesh, c0, r0, c1, r1, 2))},
                       {4 * kCell / 40.0f, std::make_shared<const engine::Mesh>(groundPiece(mesh, c0, r0, c1, r1, 4))},
                       {kCoarsest * kCell / 40.0f,
                        std::make_shared<const engine::Mesh>(groundPiece(mesh, c0, r0, c1, r1, kCoarsest))}};
      }

    // The collider: the part of the same grid under the play area.
    int c0 = static_cast<int>((kPlayMinX - 40 - kOriginX) / kCell), c1 = static_cast<int>((kPlayMaxX + 40 - kOriginX) / kCell);
    int r0 = static_cast<int>((kPlayMinZ - 40 - kOriginZ) / kCell), r1 = static_cast<int>((kPlayMaxZ + 40 - kOriginZ) / kCell);
    auto field = std::make_shared<engine::HeightField>(c1 - c0 + 1, r1 - r0 + 1, kCell);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) field->at(c - c0, r - r0) = look.field.at(c, r);
    auto solid = world_.createObject("GroundCollider", root_);
    solid->setPosition({kOriginX + c0 * kCell, 0, kOriginZ + r0 * kCell});
    solid->addComponent<engine::TerrainCollider>()->setHeightField(field);
  }

  // A static box volume for bullets and navigation; `centre` is the box's middle in world units.
  void solid(const char* name, Vec3 centre, Vec3 size, float yawDegrees = 0.0f) {
    auto o = world_.createObject(name, root_);
    o->setPosition(centre);
    o->setRotation(engine::Quat::euler(0, yawDegrees, 0));
    o->addComponent<engine::BoxCollider>()->setSize(size);
  }

  // A box part turned with its owner: `local` is the part's centre in the owner's frame.
  void part(PrimitiveKind kind, Vec3 origin, float yaw, Vec3 local, Vec3 scale, Color colour, Vec3 extraTurn = {}) {
    Vec3 p = origin + engine::Quat::euler(0, yaw, 0) * local;
    batch_.add(kind, p, scale, colour, {extraTurn.x, yaw + extraTurn.y, extraTurn.z});
  }

  // Whether something of this footprint radius and height (above its ground) may stand at (x, z):
  // off the vantage point, away from the people and out of every sight line to them. `except` is
  // an index into keepInView whose own clearance is not checked (cover placed behind that person).
  bool clear(float x, float z, float radius, float top, int except = -1) const {
    Vec3 at{x, 0, z};
    if (distanceXZ(at, site_.vantage) < radius + 14.0f) return false;
    float base = height(x, z);
    for (std::size_t i = 0; i < site_.keepInView.size(); ++i) {
      const Vec3& p = site_.keepInView[i];
      if (static_cast<int>(i) != except && distanceXZ(at, p) < radius + 4.0f) return false;
      // The sight line from the eye to the person's feet, seen from above.
      float ex = p.x - eye_.x, ez = p.z - eye_.z;
      float len2 = ex * ex + ez * ez;
      if (len2 < 1e-4f) continue;
      float s = std::clamp(((x - eye_.x) * ex + (z - eye_.z) * ez) / len2, 0.0f, 1.0f);
      float qx = eye_.x + ex * s, qz = eye_.z + ez * s;
      if (std::hypot(x - qx, z - qz) > radius + 1.5f) continue;
      float lineHeight = eye_.y + (p.y - eye_.y) * s;
      if (s < 0.999f && base + top > lineHeight - 0.5f) return false;
    }
    for (const auto& patch : site_.keepClear)
      if (std::hypot(x - patch.centre.x, z - patch.centre.z) < radius + patch.radius) return false;
    for (const auto& [cx, cz, cr] : taken_)
      if (std::hypot(x - cx, z - cz) < radius + cr + 1.5f) return false;
    return true;
  }

  void take(float x, float z, float radius) { taken_.push_back({x, z, radius}); }

  void vantagePoint() {
    const Vec3 v = site_.vantage;
    const float top = v.y;
    const Vec3 foot{v.x, 0, v.z};
    const Color wall = style_.wall, dark = shade(style_.wall, 0.75f);
    switch (style_.vantage) {
      case Vantage::Tower:
        // A mud-brick tower with a parapet; the front one low enough to shoot over lying down.
        batch_.add(PrimitiveKind::Box, foot + Vec3{0, top / 2, 0}, {7, top, 7}, dark);
        batch_.add(PrimitiveKind::Box, foot + Vec3{0, top - 0.1f, 0}, {7.4f, 0.3f, 7.4f}, wall);
        batch_.add(PrimitiveKind::Box, foot + Vec3{0, top + 0.15f, 3.5f}, {7.4f, 0.3f, 0.4f}, wall);
        batch_.add(PrimitiveKind::Box, foot + Vec3{-3.5f, top + 0.5f, 0}, {0.4f, 1.0f, 7.4f}, wall);
        batch_.add(PrimitiveKind::Box, foot + Vec3{3.5f, top + 0.5f, 0}, {0.4f, 1.0f, 7.4f}, wall);
        batch_.add(PrimitiveKind::Box, foot + Vec3{0, top + 0.5f, -3.5f}, {7.4f, 1.0f, 0.4f}, wall);
        batch_.add(PrimitiveKind::Box, foot + Vec3{0, 1.2f, -3.55f}, {1.3f, 2.4f, 0.1f}, shade(dark, 0.35f));
        break;
      case Vantage::Watchtower: {
        // Timber legs, a plank deck with rails and a thatched roof on four posts.
        const Color wood = style_.wall, thatch = style_.roof;
        for (float sx : {-2.6f, 2.6f})
          for (float sz : {-2.6f, 2.6f}) {
            batch_.add(PrimitiveKind::Cylinder, foot + Vec3{sx, top / 2, sz}, {0.5f, top / 2, 0.5f}, shade(wood, 0.8f));
            batch_.add(PrimitiveKind::Cylinder, foot + Vec3{sx, top + 1.5f, sz}, {0.25f, 1.5f, 0.25f}, wood);
          }
        batch_.add(PrimitiveKind::Box, foot + Vec3{0, top - 0.2f, 0}, {6.5f, 0.4f, 6.5f}, wood);
        batch_.add(PrimitiveKind::Box, foot + Vec3{0, top * 0.45f, 2.6f}, {5.2f, 0.25f, 0.25f}, shade(wood, 0.8f));
        batch_.add(PrimitiveKind::Box, foot + Vec3{0, top * 0.45f, -2.6f}, {5.2f, 0.25f, 0.25f}, shade(wood, 0.8f));
        batch_.add(PrimitiveKind::Box, foot + Vec3{0, top + 0.5f, 3.1f}, {6.5f, 0.15f, 0.15f}, wood);
        batch_.add(PrimitiveKind::Box, foot + Vec3{-3.1f, top + 0.5f, 0}, {0.15f, 0.15f, 6.5f}, wood);
        batch_.add(PrimitiveKind::Box, foot + Vec3{3.1f, top + 0.5f, 0}, {0.15f, 0.15f, 6.5f}, wood);
        batch_.add(PrimitiveKind::Cone, foot + Vec3{0, top + 3.0f, 0}, {9.0f, 2.2f, 9.0f}, thatch);
        break;
      }
      case Vantage::Kopje:
        // Granite boulders heaped into a knoll with a flat slab on top.
        for (int i = 0; i < 9; ++i) {
          float a = i * 0.7f, r = 3.5f + (i % 3);
          float s = 4.5f + (i % 4);
          batch_.add(PrimitiveKind::Sphere, foot + Vec3{std::cos(a) * r, s * 0.35f, std::sin(a) * r - 1.5f},
                     {s * 1.2f, s, s * 1.1f}, shade(style_.rock, 0.85f + 0.05f * (i % 4)));
        }
        batch_.add(PrimitiveKind::Cylinder, foot + Vec3{0, top / 2, 0}, {7, top / 2, 7}, shade(style_.rock, 0.9f));
        batch_.add(PrimitiveKind::Box, foot + Vec3{0, top - 0.2f, 0}, {6.5f, 0.4f, 6.0f}, shade(style_.rock, 1.1f), {0, 12, 0});
        break;
      case Vantage::Pillar:
        // A basalt column with sandbags along its front edge.
        batch_.add(PrimitiveKind::Cylinder, foot + Vec3{0, top / 2, 0}, {8, top / 2, 8}, style_.rock);
        batch_.add(PrimitiveKind::Cylinder, foot + Vec3{0, top / 4, 0}, {11, top / 4, 11}, shade(style_.rock, 0.85f));
        for (int i = -4; i <= 4; ++i)
          batch_.add(PrimitiveKind::Capsule, foot + Vec3{i * 0.7f, top + 0.12f, 3.7f}, {0.25f, 0.35f, 0.25f},
                     {0.52f, 0.48f, 0.36f, 1}, {0, 0, 90});
        break;
    }
    solid("VantagePoint", foot + Vec3{0, top / 2, 0}, {7, top, 7});
  }

  // A low wall, crates or sandbags a few units behind each person, seen from the vantage point:
  // something to stand by, and a backdrop that shows where they are.
  void coverBehindPeople() {
    for (std::size_t i = 0; i < site_.keepInView.size(); ++i) {
      const Vec3 p = site_.keepInView[i];
      Vec3 away{p.x - eye_.x, 0, p.z - eye_.z};
      if (away.length() < 1.0f) continue;
      away = away.normalized();
      float x = p.x + away.x * 3.0f, z = p.z + away.z * 3.0f;
      float yaw = std::atan2(away.x, away.z) * engine::kRad2Deg;
      if (!clear(x, z, 2.0f, 1.6f, static_cast<int>(i))) continue;
      coverPiece(x, z, yaw, static_cast<int>(i % 3));
      take(x, z, 2.0f);
    }
  }

  // Kind 0: a wall, 1: crates, 2: sandbags or barrels, facing along yaw.
  void coverPiece(float x, float z, float yaw, int kind) {
    Vec3 base{x, height(x, z) - 0.05f, z};
    switch (kind) {
      case 0: {
        float length = dice_.range(3.5f, 6.0f), h = dice_.range(1.1f, 1.6f);
        part(PrimitiveKind::Box, base, yaw, {0, h / 2, 0}, {length, h, 0.5f}, shade(style_.wall, dice_.range(0.85f, 1.0f)));
        solid("Wall", base + Vec3{0, h / 2, 0}, {length, h, 0.5f}, yaw);
        break;
      }
      case 1: {
        const Color crate{0.5f, 0.38f, 0.22f, 1};
        part(PrimitiveKind::Box, base, yaw, {-0.7f, 0.6f, 0}, {1.2f, 1.2f, 1.2f}, crate);
        part(PrimitiveKind::Box, base, yaw, {0.65f, 0.5f, 0.1f}, {1.0f, 1.0f, 1.0f}, shade(crate, 1.15f), {0, 20, 0});
        part(PrimitiveKind::Box, base, yaw, {-0.6f, 1.65f, 0}, {0.9f, 0.9f, 0.9f}, shade(crate, 0.9f), {0, 35, 0});
        solid("Crates", base + Vec3{0, 1.0f, 0}, {2.6f, 2.0f, 1.3f}, yaw);
        break;
      }
      default: {
        const Color bag{0.58f, 0.53f, 0.4f, 1};
        if (style_.dwelling == Dwelling::Bunker || dice_.unit() < 0.4f) {
          const Color drum = dice_.unit() < 0.5f ? Color{0.25f, 0.32f, 0.22f, 1} : Color{0.55f, 0.2f, 0.12f, 1};
          for (int i = 0; i < 3; ++i)
            part(PrimitiveKind::Cylinder, base, yaw, {-0.8f + 0.8f * i, 0.6f, 0.1f * i}, {0.7f, 0.6f, 0.7f}, shade(drum, 0.9f + 0.08f * i));
          solid("Barrels", base + Vec3{0, 0.6f, 0}, {2.4f, 1.2f, 0.8f}, yaw);
        } else {
          for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 4 - row; ++i)
              part(PrimitiveKind::Capsule, base, yaw, {-1.3f + 0.9f * i + 0.45f * row, 0.25f + 0.42f * row, 0},
                   {0.45f, 0.5f, 0.45f}, shade(bag, 0.9f + 0.05f * ((i + row) % 3)), {0, 0, 90});
          solid("Sandbags", base + Vec3{0, 0.65f, 0}, {3.6f, 1.3f, 0.5f}, yaw);
        }
        break;
      }
    }
  }

  void dwelling(float x, float z, float yaw, float w, float d, float h) {
    Vec3 base{x, height(x, z) - 0.1f, z};
    const Color wall = shade(style_.wall, dice_.range(0.88f, 1.08f)), roof = shade(style_.roof, dice_.range(0.9f, 1.05f));
    const Color hole{0.12f, 0.1f, 0.09f, 1};
    switch (style_.dwelling) {
      case Dwelling::Block:
        part(PrimitiveKind::Box, base, yaw, {0, h / 2, 0}, {w, h, d}, wall);
        part(PrimitiveKind::Box, base, yaw, {0, h + 0.15f, 0}, {w + 0.4f, 0.3f, d + 0.4f}, roof);
        part(PrimitiveKind::Box, base, yaw, {w * 0.2f, 1.05f, -d / 2 - 0.02f}, {1.2f, 2.1f, 0.1f}, hole);
        part(PrimitiveKind::Box, base, yaw, {-w * 0.25f, h * 0.6f, -d / 2 - 0.02f}, {0.9f, 0.8f, 0.1f}, hole);
        part(PrimitiveKind::Box, base, yaw, {-w / 2 - 0.02f, h * 0.6f, 0}, {0.1f, 0.8f, 0.9f}, hole);
        solid("Building", base + Vec3{0, h / 2, 0}, {w, h, d}, yaw);
        break;
      case Dwelling::Hut: {
        float r = std::min(w, d) * 0.4f;
        part(PrimitiveKind::Cylinder, base, yaw, {0, 1.2f, 0}, {2 * r, 1.2f, 2 * r}, wall);
        part(PrimitiveKind::Cone, base, yaw, {0, 2.3f, 0}, {2 * r + 1.4f, 2.2f, 2 * r + 1.4f}, roof);
        part(PrimitiveKind::Box, base, yaw, {0, 0.9f, -r}, {0.9f, 1.8f, 0.3f}, hole);
        solid("Hut", base + Vec3{0, 1.2f, 0}, {2 * r, 2.4f, 2 * r}, yaw);
        break;
      }
      case Dwelling::StiltHut: {
        for (float sx : {-0.45f, 0.45f})
          for (float sz : {-0.45f, 0.45f})
            part(PrimitiveKind::Cylinder, base, yaw, {sx * w, 0.75f, sz * d}, {0.3f, 0.75f, 0.3f}, shade(wall, 0.7f));
        part(PrimitiveKind::Box, base, yaw, {0, 1.6f, 0}, {w + 0.6f, 0.2f, d + 0.6f}, shade(wall, 0.85f));
        part(PrimitiveKind::Box, base, yaw, {0, 2.9f, 0}, {w, 2.4f, d}, wall);
        part(PrimitiveKind::Cone, base, yaw, {0, 4.0f, 0}, {w * 1.5f, 2.6f, d * 1.5f}, roof);
        part(PrimitiveKind::Box, base, yaw, {0, 2.7f, -d / 2 - 0.02f}, {1.0f, 1.9f, 0.1f}, hole);
        solid("Hut", base + Vec3{0, 2.5f, 0}, {w, 5.0f, d}, yaw);
        break;
      }
      case Dwelling::Bunker:
        part(PrimitiveKind::Box, base, yaw, {0, 1.25f, 0}, {w, 2.5f, d}, wall);
        part(PrimitiveKind::Box, base, yaw, {0, 2.6f, 0}, {w + 0.6f, 0.3f, d + 0.6f}, roof);
        part(PrimitiveKind::Box, base, yaw, {0, 1.7f, -d / 2 - 0.02f}, {w * 0.6f, 0.3f, 0.1f}, hole);
        part(PrimitiveKind::Box, base, yaw, {w * 0.3f, 1.0f, d / 2 + 0.02f}, {1.2f, 2.0f, 0.1f}, hole);
        solid("Bunker", base + Vec3{0, 1.25f, 0}, {w, 2.5f, d}, yaw);
        break;
    }
  }

  void rock(float x, float z, float size) {
    Vec3 base{x, height(x, z), z};
    int lumps = 1 + dice_.below(3);
    for (int i = 0; i < lumps; ++i) {
      float s = size * dice_.range(0.5f, 1.0f);
      Vec3 offset{dice_.range(-0.5f, 0.5f) * size, s * 0.25f, dice_.range(-0.5f, 0.5f) * size};
      batch_.add(PrimitiveKind::Sphere, base + offset, {s * dice_.range(1.0f, 1.5f), s * dice_.range(0.6f, 0.9f), s},
                 shade(style_.rock, dice_.range(0.8f, 1.15f)), {dice_.range(-15, 15), dice_.range(0, 360), 0});
    }
    if (size >= 1.5f) solid("Rock", base + Vec3{0, size * 0.35f, 0}, {size, size * 0.7f, size});
  }

  void tree(float x, float z, float scale) {
    Vec3 base{x, height(x, z) - 0.2f, z};
    const Color trunk = shade(style_.trunk, dice_.range(0.85f, 1.1f)), leaves = shade(style_.foliage, dice_.range(0.8f, 1.15f));
    float yaw = dice_.range(0, 360);
    switch (style_.tree) {
      case Tree::None:
        return;
      case Tree::Palm: {
        // A trunk of four segments that lean more as they rise, and a crown of drooping fronds.
        Vec3 at = base;
        float lean = dice_.range(4, 10);
        Vec3 dir = engine::Quat::euler(0, yaw, 0) * Vec3{0, 0, 1};
        for (int i = 0; i < 4; ++i) {
          float tilt = lean * (i + 1);
          float seg = 2.2f * scale;
          Vec3 axis = Vec3{0, std::cos(tilt * engine::kDeg2Rad), 0} + dir * std::sin(tilt * engine::kDeg2Rad);
          batch_.add(PrimitiveKind::Cylinder, at + axis * (seg / 2), {0.45f * scale, seg / 2, 0.45f * scale}, trunk,
                     {tilt, yaw, 0});
          at += axis * seg;
        }
        for (int i = 0; i < 7; ++i) {
          float a = i * 360.0f / 7 + yaw;
          Vec3 out = engine::Quat::euler(0, a, 0) * Vec3{0, 0, 1};
          batch_.add(PrimitiveKind::Sphere, at + out * (1.6f * scale) + Vec3{0, -0.3f * scale, 0},
                     {0.9f * scale, 0.18f * scale, 3.6f * scale}, leaves, {22, a, 0});
        }
        solid("Tree", base + Vec3{0, 4.0f * scale, 0}, {0.5f * scale, 8.0f * scale, 0.5f * scale});
        break;
      }
      case Tree::Acacia: {
        // A short forked trunk under a wide, flat canopy.
        float h = 4.0f * scale;
        batch_.add(PrimitiveKind::Cylinder, base + Vec3{0, h / 2, 0}, {0.45f * scale, h / 2, 0.45f * scale}, trunk);
        for (float side : {-1.0f, 1.0f})
          part(PrimitiveKind::Cylinder, base, yaw, {side * 0.9f * scale, h + 0.6f * scale, 0},
               {0.25f * scale, 1.0f * scale, 0.25f * scale}, trunk, {0, 0, -side * 40});
        part(PrimitiveKind::Sphere, base, yaw, {0, h + 1.6f * scale, 0}, {9.0f * scale, 1.3f * scale, 7.0f * scale}, leaves);
        part(PrimitiveKind::Sphere, base, yaw, {1.5f * scale, h + 2.1f * scale, 0.8f * scale},
             {5.0f * scale, 0.9f * scale, 4.0f * scale}, shade(leaves, 1.1f));
        solid("Tree", base + Vec3{0, h / 2, 0}, {0.6f * scale, h, 0.6f * scale});
        break;
      }
      case Tree::Dead: {
        float h = 5.0f * scale;
        batch_.add(PrimitiveKind::Cylinder, base + Vec3{0, h / 2, 0}, {0.35f * scale, h / 2, 0.35f * scale}, trunk);
        for (int i = 0; i < 3; ++i)
          part(PrimitiveKind::Cylinder, base, yaw + i * 120.0f, {0, h * (0.55f + 0.15f * i), 0.6f * scale},
               {0.15f * scale, 1.1f * scale, 0.15f * scale}, trunk, {50, 0, 0});
        solid("Tree", base + Vec3{0, h / 2, 0}, {0.5f * scale, h, 0.5f * scale});
        break;
      }
    }
  }

  void volcanoGlow() {
    // Lava in the crater and a few cooling flows down the cone, bright against the dark rock.
    const Color lava{1.0f, 0.42f, 0.08f, 1};
    float top = hillShape(style_, seed_, 140.0f, 640.0f);
    batch_.add(PrimitiveKind::Sphere, {140.0f, top + 2.0f, 640.0f}, {60.0f, 6.0f, 60.0f}, lava);
    for (int i = 0; i < 5; ++i) {
      float a = (200.0f + i * 35.0f) * engine::kDeg2Rad;
      for (int j = 1; j <= 5; ++j) {
        float r = 40.0f + j * 28.0f;
        float x = 140.0f + std::sin(a) * r, z = 640.0f - std::cos(a) * r;
        batch_.add(PrimitiveKind::Sphere, {x, height(x, z) + 0.5f, z}, {7.0f - j, 2.0f, 12.0f}, shade(lava, 1.0f - 0.1f * j),
                   {0, a * engine::kRad2Deg, 0});
      }
    }
  }

  void scatter() {
    // Near the play area: buildings, cover, rocks and trees wherever they leave the sight lines free.
    auto nearSpot = [&] { return std::pair{dice_.range(kPlayMinX - 20, kPlayMaxX + 20), dice_.range(25.0f, kPlayMaxZ + 30)}; };
    for (int placed = 0, tries = 0; placed < style_.buildings && tries < 400; ++tries) {
      auto [x, z] = nearSpot();
      float w = dice_.range(5, 9), d = dice_.range(5, 8), h = dice_.range(3, 5.5f);
      float radius = std::hypot(w, d) / 2;
      if (!clear(x, z, radius, style_.dwelling == Dwelling::StiltHut ? 6.5f : h + 0.4f)) continue;
      // Buildings face the vantage point loosely, as a village along its approach would.
      float yaw = std::atan2(x - site_.vantage.x, z - site_.vantage.z) * engine::kRad2Deg + dice_.range(-25, 25);
      dwelling(x, z, yaw, w, d, h);
      take(x, z, radius);
      ++placed;
    }
    for (int placed = 0, tries = 0; placed < style_.cover && tries < 500; ++tries) {
      auto [x, z] = nearSpot();
      if (!clear(x, z, 2.6f, 2.2f)) continue;
      coverPiece(x, z, dice_.range(0, 360), dice_.below(3));
      take(x, z, 2.6f);
      ++placed;
    }
    for (int placed = 0, tries = 0; placed < style_.rocks && tries < 500; ++tries) {
      auto [x, z] = nearSpot();
      float size = dice_.range(0.8f, 3.5f);
      if (!clear(x, z, size, size * 0.8f)) continue;
      rock(x, z, size);
      take(x, z, size * 0.6f);
      ++placed;
    }
    for (int placed = 0, tries = 0; placed < style_.trees && tries < 600; ++tries) {
      auto [x, z] = nearSpot();
      float scale = dice_.range(0.8f, 1.3f);
      float reach = style_.tree == Tree::Acacia ? 4.5f * scale : style_.tree == Tree::Palm ? 3.5f * scale : 1.5f;
      if (!clear(x, z, reach, 10.0f * scale)) continue;
      tree(x, z, scale);
      take(x, z, 1.0f);
      ++placed;
    }
    // Beyond it, on the hills and behind the player: rocks and trees only.
    auto farSpot = [&] {
      for (;;) {
        float x = dice_.range(-560, 560), z = dice_.range(-340, 720);
        bool inside = x > kPlayMinX - 10 && x < kPlayMaxX + 10 && z > -30 && z < kPlayMaxZ + 20;
        if (!inside) return std::pair{x, z};
      }
    };
    for (int i = 0; i < style_.farRocks; ++i) {
      auto [x, z] = farSpot();
      if (!clear(x, z, 6.0f, 6.0f)) continue;
      rock(x, z, dice_.range(2.0f, 8.0f));
    }
    for (int i = 0; i < style_.farTrees; ++i) {
      auto [x, z] = farSpot();
      if (!clear(x, z, 4.0f, 12.0f)) continue;
      tree(x, z, dice_.range(0.9f, 1.5f));
    }
    if (style_.volcano) volcanoGlow();
  }

  World& world_;
  const LandscapeSite& site_;
  Style style_;
  std::uint32_t seed_;
  Dice dice_;
  Vec3 eye_;
  Ref<GameObject> root_;
  Ref<GameObject> parent_;
  LandscapeBatch batch_;
  std::vector<std::tuple<float, float, float>> taken_;  // x, z, radius of what already stands
};

}  // namespace

float landscapeGroundHeight(const LandscapeSite& site, float x, float z) {
  return groundHeight(styleOf(site.name), seedOf(site), site, x, z);
}

LandscapeSite landscapeSiteFor(const GameplayData& data, ModeSelection::ModeType mode, int level) {
  LandscapeSite site;
  auto add = [&](const std::vector<Vec3>& points) { site.keepInView.insert(site.keepInView.end(), points.begin(), points.end()); };
  const ModeSpec* spec = mode == ModeSelection::Survival ? &data.survival : mode == ModeSelection::Hunter ? &data.hunter : nullptr;
  if (spec) {
    site.name = spec->landscape;
    site.vantage = spec->start.position;
    add(spec->spawnPoints);
    return site;
  }
  if (level < 1 || level > static_cast<int>(data.levels.size())) {
    site.name = "Desert";
    return site;
  }
  const LevelSpec& chosen = data.levels[static_cast<std::size_t>(level - 1)];
  site.name = chosen.landscape;
  site.vantage = chosen.start.position;
  site.layout = level;
  for (const auto& t : chosen.targets) add(t.positions);
  for (const auto& o : chosen.others) site.keepInView.push_back(o.position);
  add(chosen.civilians);
  add(chosen.paths);
  return site;
}

Ref<GameObject> buildLandscape(World& world, const LandscapeSite& site, const Ref<GameObject>& parent) {
  return Builder(world, site, parent).build();
}

}  // namespace content
