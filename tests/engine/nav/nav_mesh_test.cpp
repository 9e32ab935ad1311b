// Building navigation meshes from static geometry and querying them.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/render/height_field.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// 30 x 30 ground with a 6-wide wall across the middle (x in [-3, 3], z in [-0.5, 0.5]).
NavGeometry groundWithWall() {
  NavGeometry g;
  g.addGround({0, 0, 0}, 30, 30);
  g.addBox({0, 1, 0}, {6, 2, 1});
  return g;
}

TEST(NavMesh, PathGoesAroundAWallAndKeepsClearOfIt) {
  auto mesh = NavMesh::build(groundWithWall());
  ASSERT_TRUE(mesh);
  const Vec3 from{0, 0, -6}, to{0, 0, 6};
  const NavPath path = mesh->findPath(from, to);
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u);  // at least one turn at a wall end
  EXPECT_LT(distance(path.corners.back(), to), 0.2f);
  // Around the wall end: the detour to (3.5, +-0.5) and back is about 13.5 units.
  EXPECT_GT(path.length(), 13.0f);
  EXPECT_LT(path.length(), 15.0f);
  const float r = mesh->settings().agentRadius;
  for (const Vec3& c : path.corners) {
    const bool insideWall = std::abs(c.x) < 3 + r - 0.1f && std::abs(c.z) < 0.5f + r - 0.1f;
    EXPECT_FALSE(insideWall) << c.x << ", " << c.z;
  }
}

TEST(NavMesh, RaycastStopsAtTheHoleAnObstacleLeaves) {
  auto mesh = NavMesh::build(groundWithWall());
  ASSERT_TRUE(mesh);
  const NavRaycastHit blocked = mesh->raycast({0, 0, -6}, {0, 0, 6});
  EXPECT_TRUE(blocked.hit);
  EXPECT_NEAR(blocked.position.z, -1.0f, 0.25f);  // wall face at -0.5 less the agent radius
  EXPECT_NEAR(blocked.distance, 5.0f, 0.25f);
  EXPECT_LT(blocked.normal.z, -0.9f);

  const NavRaycastHit clear = mesh->raycast({6, 0, -6}, {6, 0, 6});
  EXPECT_FALSE(clear.hit);
  EXPECT_NEAR(clear.position.z, 6.0f, 1e-3f);
}

TEST(NavMesh, SamplePositionFindsTheSurfaceOnlyWithinTheDistance) {
  auto mesh = NavMesh::build(groundWithWall());
  ASSERT_TRUE(mesh);
  struct Case { Vec3 p; float maxDistance; bool found; };
  const Case cases[] = {
      {{5, 1, 5}, 1.5f, true},     // above the ground
      {{5, 1, 5}, 0.5f, false},    // too high above it
      {{0, 0, 0}, 0.5f, false},    // inside the wall, the ground is farther than 0.5
      {{0, 0, 0}, 2.0f, true},     // ... but within 2
      {{40, 0, 0}, 3.0f, false},   // beyond the edge of the world
  };
  for (const Case& c : cases) {
    const NavPoint p = mesh->samplePosition(c.p, c.maxDistance);
    EXPECT_EQ(static_cast<bool>(p), c.found) << c.p.x << "," << c.p.y << "," << c.p.z << " within " << c.maxDistance;
    if (p) {
      EXPECT_LE(distance(p.position, c.p), c.maxDistance);
    }
  }
}

TEST(NavMesh, UnreachableDestinationGivesAPartialPathToTheNearestReachablePoint) {
  NavGeometry g;
  g.addGround({0, 0, 0}, 20, 20);
  g.addGround({0, 0, 30}, 10, 10);  // an island 15 units beyond the gap
  auto mesh = NavMesh::build(g);
  ASSERT_TRUE(mesh);
  const NavPath path = mesh->findPath({0, 0, 0}, {0, 0, 30});
  EXPECT_EQ(path.status, NavPathStatus::Partial);
  ASSERT_FALSE(path.corners.empty());
  EXPECT_NEAR(path.corners.back().z, 10.0f - mesh->settings().agentRadius, 0.3f);
}

TEST(NavMesh, HeightFieldSlopeIsWalkedOnItsSurface) {
  HeightField field(21, 21, 1.0f);
  for (int r = 0; r < field.rows; ++r)
    for (int c = 0; c < field.columns; ++c) field.at(c, r) = 0.3f * r;  // about 17 degrees up along Z
  NavGeometry g;
  g.addHeightField(field, {{-10, 0, -10}, Quat::identity(), Vec3::one()});
  auto mesh = NavMesh::build(g);
  ASSERT_TRUE(mesh);
  const NavPath path = mesh->findPath({0, 0, -8}, {0, 6, 8});
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_NEAR(path.corners.back().y, 0.3f * 18, 0.3f);
  // Too steep to walk: the same field at 63 degrees is no ground at all.
  for (float& h : field.heights) h *= 6.5f;
  NavGeometry steep;
  steep.addHeightField(field, {{-10, 0, -10}, Quat::identity(), Vec3::one()});
  std::string error;
  EXPECT_FALSE(NavMesh::build(steep, {}, &error));
  EXPECT_FALSE(error.empty());
}

TEST(NavMesh, BuildRejectsBadInputWithAReason) {
  NavGeometry wallOnly;
  wallOnly.addTriangle({0, 0, 0}, {0, 2, 0}, {2, 0, 0});  // vertical: nothing to stand on
  NavBuildSettings badCells;
  badCells.cellSize = 0;
  struct Case { const char* what; NavGeometry geometry; NavBuildSettings settings; };
  const Case cases[] = {
      {"empty", NavGeometry{}, {}},
      {"vertical only", wallOnly, {}},
      {"zero cell size", groundWithWall(), badCells},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(NavMesh::build(c.geometry, c.settings, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(NavMesh, LargeGroundIsSplitIntoConnectedTiles) {
  NavGeometry g;
  g.addGround({0, 0, 0}, 100, 100);
  auto mesh = NavMesh::build(g);
  ASSERT_TRUE(mesh);
  EXPECT_GT(mesh->tileCount(), 4);
  const NavPath path = mesh->findPath({-45, 0, -45}, {45, 0, 45});
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_NEAR(path.length(), std::sqrt(2.0f) * 90, 0.5f);
}

// Tiles are built on worker threads; the mesh must not depend on how many: the same polygons
// under the same references (tiles join in row order), so agents' paths do not change either.
TEST(NavMesh, TilesBuiltOnManyThreadsMakeTheMeshOfOne) {
  NavGeometry g;
  g.addGround({0, 0, 0}, 100, 100);
  for (int i = 0; i < 12; ++i)  // obstacles across tile borders, some turned
    g.addBox({-40.0f + 7.3f * i, 1, -35.0f + 6.1f * i}, {4, 2, 1.5f},
             Quat::euler(0, 17.0f * i, 0));
  NavBuildSettings one, many;
  one.buildThreads = 1;
  many.buildThreads = 6;
  auto a = NavMesh::build(g, one);
  auto b = NavMesh::build(g, many);
  ASSERT_TRUE(a && b);
  EXPECT_GT(a->tileCount(), 16);
  EXPECT_EQ(a->tileCount(), b->tileCount());
  EXPECT_EQ(a->polygonCount(), b->polygonCount());
  for (float x = -48; x <= 48; x += 4.7f)
    for (float z = -48; z <= 48; z += 5.3f) {
      const NavPoint pa = a->nearestPoint({x, 0, z}, {2, 4, 2}), pb = b->nearestPoint({x, 0, z}, {2, 4, 2});
      ASSERT_EQ(pa.polygon, pb.polygon) << x << ", " << z;
      ASSERT_EQ(pa.position, pb.position) << x << ", " << z;
    }
  const Vec3 ends[][2] = {{{-45, 0, -45}, {45, 0, 45}}, {{40, 0, -44}, {-42, 0, 38}}, {{-3, 0, 44}, {5, 0, -46}}};
  for (const auto& e : ends) {
    const NavPath pa = a->findPath(e[0], e[1]), pb = b->findPath(e[0], e[1]);
    EXPECT_EQ(pa.status, NavPathStatus::Complete);
    EXPECT_EQ(pa.corners, pb.corners);
  }
}

// A mesh read from the cache is the mesh built: same tiles, references and paths. A damaged file or
// other geometry is built afresh, never read.
TEST(NavMesh, CachedMeshIsTheBuiltOneAndDamageIsRebuilt) {
  const std::filesystem::path folder = testing_support::makeTempDir("sniper-nav-cache");
  NavGeometry g = groundWithWall();
  g.addGround({40, 0, 0}, 30, 30);  // a second piece of ground, more tiles
  auto fresh = NavMesh::build(g);
  auto first = NavMesh::build(g, {}, nullptr, folder);
  auto second = NavMesh::build(g, {}, nullptr, folder);
  ASSERT_TRUE(fresh && first && second);
  EXPECT_FALSE(first->fromCache());
  EXPECT_TRUE(second->fromCache());
  auto sameMesh = [&](const NavMesh& m) {
    EXPECT_EQ(m.tileCount(), fresh->tileCount());
    EXPECT_EQ(m.polygonCount(), fresh->polygonCount());
    for (float x = -14; x <= 54; x += 3.1f)
      for (float z = -14; z <= 14; z += 2.9f) {
        const NavPoint a = fresh->nearestPoint({x, 0, z}, {2, 4, 2}), b = m.nearestPoint({x, 0, z}, {2, 4, 2});
        EXPECT_EQ(a.polygon, b.polygon);
        EXPECT_EQ(a.position, b.position);
      }
    EXPECT_EQ(m.findPath({0, 0, -6}, {0, 0, 6}).corners, fresh->findPath({0, 0, -6}, {0, 0, 6}).corners);
  };
  sameMesh(*second);

  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  {
    std::fstream f(files[0], std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(files[0]) / 2));
    f.put('\x5a');
  }
  auto damaged = NavMesh::build(g, {}, nullptr, folder);
  ASSERT_TRUE(damaged);
  EXPECT_FALSE(damaged->fromCache());
  sameMesh(*damaged);
  EXPECT_TRUE(NavMesh::build(g, {}, nullptr, folder)->fromCache()) << "the rebuilt mesh was stored again";

  g.addBox({5, 1, 5}, {2, 2, 2});
  EXPECT_FALSE(NavMesh::build(g, {}, nullptr, folder)->fromCache()) << "other geometry";
  std::filesystem::remove_all(folder);
}

// The folder keeps the newest 64 meshes and nothing else of its own: older meshes and part files
// of writes that never finished go, other files stay.
TEST(NavMesh, CacheFolderKeepsTheNewestMeshes) {
  namespace fs = std::filesystem;
  const fs::path folder = testing_support::makeTempDir("sniper-nav-prune");
  const auto now = fs::file_time_type::clock::now();
  auto make = [&](const std::string& name, std::chrono::hours age) {
    std::ofstream(folder / name) << "x";
    fs::last_write_time(folder / name, now - age);
  };
  for (int i = 0; i < 70; ++i) make("old" + std::to_string(100 + i) + ".navtiles", std::chrono::hours(200 - i));
  make("notes.txt", std::chrono::hours(500));
  make("a.navtiles.1-0.part", std::chrono::hours(2));
  make("b.navtiles.2-0.part", std::chrono::hours(0));
  ASSERT_TRUE(NavMesh::build(groundWithWall(), {}, nullptr, folder));
  int meshes = 0;
  for (const auto& e : fs::directory_iterator(folder)) meshes += e.path().extension() == ".navtiles";
  EXPECT_EQ(meshes, 64);
  EXPECT_FALSE(fs::exists(folder / "old100.navtiles")) << "the oldest went";
  EXPECT_TRUE(fs::exists(folder / "old169.navtiles")) << "the newest stayed";
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  EXPECT_FALSE(fs::exists(folder / "a.navtiles.1-0.part"));
  EXPECT_TRUE(fs::exists(folder / "b.navtiles.2-0.part")) << "a write that may still be going on";
  EXPECT_TRUE(NavMesh::build(groundWithWall(), {}, nullptr, folder)->fromCache()) << "the new mesh stayed";
  fs::remove_all(folder);
}

TEST(NavGeometry, FacesPointOutwardsWhateverTheTransform) {
  // Upward faces are what a mesh can be built on; a mirrored or rotated box keeps its top on top.
  struct Case { const char* what; Quat rotation; Vec3 scale; };
  const Case cases[] = {
      {"plain", Quat::identity(), {1, 1, 1}},
      {"mirrored", Quat::identity(), {-1, 1, 1}},
      {"turned", Quat::euler(0, 90, 0), {1, 1, 1}},
  };
  for (const Case& c : cases) {
    NavGeometry box;
    box.addBox({0, 0, 0}, {4, 1, 4});
    NavGeometry g;
    g.addMesh(box.vertices, box.indices, {{0, 0.5f, 0}, c.rotation, c.scale});
    int up = 0, down = 0;
    for (std::size_t t = 0; t < g.triangleCount(); ++t) {
      const Vec3 a = g.vertices[g.indices[t * 3]], b = g.vertices[g.indices[t * 3 + 1]], d = g.vertices[g.indices[t * 3 + 2]];
      const float ny = cross(b - a, d - a).normalized().y;
      const float cy = (a.y + b.y + d.y) / 3;
      if (ny > 0.9f) { ++up; EXPECT_NEAR(cy, 1.0f, 1e-4f) << c.what; }
      if (ny < -0.9f) { ++down; EXPECT_NEAR(cy, 0.0f, 1e-4f) << c.what; }
    }
    EXPECT_EQ(up, 2) << c.what;
    EXPECT_EQ(down, 2) << c.what;
    EXPECT_TRUE(NavMesh::build(g)) << c.what;
  }
}

}  // namespace
