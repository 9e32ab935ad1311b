// Scene-side render data: primitive shapes, height fields, terrain colouring, per-world settings.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "support/world_fixture.h"

namespace {

using engine::PrimitiveKind;
using engine::Vec3;

// Builds primitives, height fields, terrain and render settings and compares them with numbers
// worked out by hand. Plain tests need no world, while those on RenderComponents take one from the
// fixture because components and per-world settings belong to it. boundsOf folds a mesh's
// positions into a Bounds, which the primitive test holds against its table of extents before it
// checks normals and winding. The terrain tests go through mesh(), which keeps handing out the
// same mesh until markChanged, so they compare pointers as well as contents.
struct Bounds {
  // The corners start inside out, so the first point replaces both. A mesh without points keeps
  // min above max.
  Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};

Bounds boundsOf(const engine::Mesh& m) {
  Bounds b;
  for (Vec3 p : m.positions) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

struct PrimitiveCase {
  PrimitiveKind kind;
  Vec3 min, max;
};

// The sizes scene builders rely on when they scale a primitive.
TEST(PrimitiveMesh, SizesNormalsAndIndicesAreSound) {
  const PrimitiveCase cases[] = {
      {PrimitiveKind::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveKind::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveKind::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveKind::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveKind::Plane, {-5, 0, -5}, {5, 0, 5}},
      {PrimitiveKind::Cone, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(engine::primitiveName(c.kind));
    const auto& m = *engine::primitiveMesh(c.kind);
    ASSERT_GT(m.triangleCount(), 0u);
    // Checked before the loops below, which read a normal for each position by the same index.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    Bounds b = boundsOf(m);
    for (int axis = 0; axis < 3; ++axis) {
      const float got[2] = {(&b.min.x)[axis], (&b.max.x)[axis]};
      const float want[2] = {(&c.min.x)[axis], (&c.max.x)[axis]};
      EXPECT_NEAR(got[0], want[0], 1e-3f) << "axis " << axis;
      EXPECT_NEAR(got[1], want[1], 1e-3f) << "axis " << axis;
    }
    // For the plane the offset from the middle has no height, so its dot product with an upward
    // normal is 0. That is why the check allows zero and a little rounding below it.
    Vec3 centre = (b.min + b.max) * 0.5f;
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      EXPECT_NEAR(m.normals[i].length(), 1.0f, 1e-3f);
      // Every shape is convex: normals point away from the middle (or along the plane's up).
      EXPECT_GE(engine::dot(m.normals[i], m.positions[i] - centre), -1e-4f) << "vertex " << i;
    }
    // Stops the test on a bad index, because the winding check next uses these values to read
    // positions and normals.
    for (auto idx : m.indices) ASSERT_LT(idx, m.positions.size());
    // Faces wind as `computeNormals` reads them (clockwise from outside), fine and coarse alike:
    // the renderer skips the faces wound the other way, so a mesh wound against its normals shows
    // its inside.
    for (const auto* mesh : {&m, engine::coarsePrimitiveMesh(c.kind).get()})
      for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const auto& p = mesh->positions;
        const Vec3 a = p[mesh->indices[t]], b2 = p[mesh->indices[t + 1]], c2 = p[mesh->indices[t + 2]];
        // The sum of the three corner normals is left unscaled, since only the sign of its dot
        // product with the face matters.
        const Vec3 n = mesh->normals[mesh->indices[t]] + mesh->normals[mesh->indices[t + 1]] + mesh->normals[mesh->indices[t + 2]];
        const Vec3 face = engine::cross(b2 - a, c2 - a);
        // The cross product's length is twice the triangle's area. A triangle with two corners at
        // a pole has none, so its dot product would be 0 and fail the strict check below.
        if (face.length() < 1e-6f) continue;  // the round shapes' pole rows
        EXPECT_GT(engine::dot(face, n), 0.0f) << (mesh == &m ? "fine" : "coarse") << " face " << t / 3;
      }
  }
}

// The edges from the first corner are (0,0,1) and (1,0,0), and their cross product is (0,1,0), so
// this winding must give normals that point up. Swapping two indices would turn them down.
TEST(PrimitiveMesh, ComputedNormalsFollowTheWinding) {
  engine::Mesh m;
  m.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  m.indices = {0, 1, 2};  // clockwise seen from above
  m.computeNormals();
  for (auto n : m.normals) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
}

// Three columns by two rows, 10 units apart, filled so that the height equals x + z. That makes
// results easy to check: (15, 5) gives 20, and (500, 500) is clamped to the far corner (20, 10),
// which gives 30.
TEST(HeightFieldTest, HeightsInterpolateAndClampAtTheEdges) {
  engine::HeightField f(3, 2, 10.0f);
  f.at(0, 0) = 0;
  f.at(1, 0) = 10;
  f.at(2, 0) = 20;
  f.at(0, 1) = 10;
  f.at(1, 1) = 20;
  f.at(2, 1) = 30;
  ASSERT_TRUE(f.valid());
  EXPECT_FLOAT_EQ(f.heightAt(5, 0), 5);
  EXPECT_FLOAT_EQ(f.heightAt(15, 5), 20);
  EXPECT_FLOAT_EQ(f.heightAt(-50, -50), 0) << "clamped to the corner";
  EXPECT_FLOAT_EQ(f.heightAt(500, 500), 30);
  // The ground rises along +X and +Z, so its normal leans back along both.
  Vec3 n = f.normalAt(10, 5);
  EXPECT_LT(n.x, -0.1f);
  EXPECT_LT(n.z, -0.1f);
  EXPECT_GT(n.y, 0.1f);
  EXPECT_NEAR(n.length(), 1.0f, 1e-5f);
  EXPECT_EQ(engine::HeightField(3, 3, 2.0f, 7.0f).normalAt(2, 2), Vec3::up()) << "flat ground faces up";

  // A 3 by 3 grid needs nine heights and is left with eight. Such a field reports itself invalid
  // and answers 0 for a height.
  engine::HeightField broken(3, 3, 1.0f);
  broken.heights.pop_back();
  EXPECT_FALSE(broken.valid());
  EXPECT_FLOAT_EQ(broken.heightAt(1, 1), 0);
}

class RenderComponents : public testing_support::WorldFixture {};

TEST_F(RenderComponents, TerrainColoursFollowHeightAndSlope) {
  // Four points a side make 3 x 3 cells of two triangles, hence 16 positions and 18 triangles.
  // Vertices run along a row first, so index 3 is column 3 of row 0, at x = 30 on the cliff top,
  // and index 2 is the cliff's foot.
  engine::HeightField f(4, 4, 10.0f);
  for (int r = 0; r < 4; ++r) f.at(3, r) = 100;  // a cliff along the far column
  auto t = w().createObject("Ground")->addComponent<engine::TerrainRenderer>(f);
  t->lowColor = {1, 0, 0};
  t->highColor = {0, 1, 0};
  t->steepColor = {0, 0, 1};
  t->lowHeight = 0;
  t->highHeight = 100;
  auto mesh = t->mesh();
  ASSERT_EQ(mesh->positions.size(), 16u);
  ASSERT_EQ(mesh->triangleCount(), 18u);
  EXPECT_EQ(mesh->colors[0], (engine::Color{1, 0, 0})) << "flat low ground";
  EXPECT_GT(mesh->colors[2].b, 0.9f) << "the foot of the cliff is steep";
  EXPECT_EQ(mesh->positions[3], (Vec3{30, 100, 0}));
  EXPECT_EQ(t->mesh(), mesh) << "built once until changed";

  t->field.at(0, 0) = 50;
  // The height was edited in place, so markChanged is the step that makes the next mesh() build
  // anew. The pointer check shows a new mesh, the height check that it holds the edit.
  t->markChanged();
  EXPECT_NE(t->mesh(), mesh);
  EXPECT_FLOAT_EQ(t->mesh()->positions[0].y, 50);
}

TEST_F(RenderComponents, CopiesKeepSettingsAndShareNoTerrainMesh) {
  auto original = w().createTemplate("Rock");
  auto r = original->addComponent<engine::MeshRenderer>(PrimitiveKind::Cone, engine::Color{0.3f, 0.2f, 0.1f});
  r->visible = false;
  auto t = original->addComponent<engine::TerrainRenderer>(engine::HeightField(2, 2, 5.0f, 3.0f));
  t->steepDegrees = 20;
  // Built before the copy is made, so a mesh carried over by instantiate would show up. Both
  // fields hold equal heights, so only the pointers can tell the two meshes apart.
  auto builtBefore = t->mesh();

  auto copy = w().instantiate(original);
  auto rc = copy->getComponent<engine::MeshRenderer>();
  auto tc = copy->getComponent<engine::TerrainRenderer>();
  ASSERT_TRUE(rc && tc);
  EXPECT_EQ(rc->primitive, PrimitiveKind::Cone);
  EXPECT_EQ(rc->color, r->color);
  EXPECT_FALSE(rc->visible);
  EXPECT_FLOAT_EQ(tc->steepDegrees, 20);
  EXPECT_EQ(tc->field.heights, t->field.heights);
  EXPECT_NE(tc->mesh(), builtBefore) << "the copy builds its own mesh";
}

TEST_F(RenderComponents, SettingsBelongToTheWorld) {
  auto& s = engine::RenderSettings::of(w());
  s.fog = true;
  EXPECT_EQ(&engine::RenderSettings::of(w()), &s);
  EXPECT_TRUE(engine::RenderSettings::of(w()).fog);
  // The reference s belongs to the world that ends here, so the settings are fetched again instead
  // of read through it.
  restartWorld();
  EXPECT_FALSE(engine::RenderSettings::of(w()).fog) << "a new world starts from the defaults";
}

// Linear fog falls from 1 at the start to 0 at the end: (200 - 150) / (200 - 100) = 0.5. The
// exponential modes use density times distance, which is 1 at 100 units, so both give exp(-1)
// there. At 200 the product is 2, and squaring it gives exp(-4), which sets the squared mode
// apart.
TEST(RenderSettingsTest, FogVisibilityByMode) {
  engine::RenderSettings s;
  EXPECT_FLOAT_EQ(s.fogVisibility(1e6f), 1.0f) << "no fog";
  s.fog = true;
  s.fogMode = engine::FogMode::Linear;
  s.fogStart = 100;
  s.fogEnd = 200;
  EXPECT_FLOAT_EQ(s.fogVisibility(50), 1.0f);
  EXPECT_FLOAT_EQ(s.fogVisibility(150), 0.5f);
  EXPECT_FLOAT_EQ(s.fogVisibility(250), 0.0f);
  s.fogMode = engine::FogMode::Exponential;
  s.fogDensity = 0.01f;
  EXPECT_NEAR(s.fogVisibility(100), std::exp(-1.0f), 1e-5f);
  s.fogMode = engine::FogMode::ExponentialSquared;
  EXPECT_NEAR(s.fogVisibility(100), std::exp(-1.0f), 1e-5f);
  EXPECT_NEAR(s.fogVisibility(200), std::exp(-4.0f), 1e-5f);
}

TEST(RenderSettingsTest, LandscapesEachHaveTheirOwnLook) {
  const char* names[] = {"Desert", "DesertNight", "Tropical", "Volcanic", "African"};
  engine::RenderSettings defaults;
  for (const char* a : names) {
    auto s = engine::RenderSettings::landscape(a);
    EXPECT_FALSE(s.skyTop == defaults.skyTop) << a;
    // Both pointers come from the same array, so comparing addresses is enough to skip an entry's
    // comparison with itself.
    for (const char* b : names)
      if (a != b) {
        EXPECT_FALSE(s.skyHorizon == engine::RenderSettings::landscape(b).skyHorizon) << a << " " << b;
      }
  }
  EXPECT_LT(engine::RenderSettings::landscape("DesertNight").ambient.r, defaults.ambient.r) << "night is dark";
  EXPECT_TRUE(engine::RenderSettings::landscape("Nowhere").skyTop == defaults.skyTop);
}

}  // namespace
