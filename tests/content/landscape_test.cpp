// The places missions play in: every person a level asks the player to shoot or spare stands on
// level ground in plain sight of the vantage point.
#include <gtest/gtest.h>

#include "content/landscape.h"
#include "content/landscape_batch.h"
#include "content/level_table.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "support/world_fixture.h"

namespace {

const std::filesystem::path kData = SNIPER_SOURCE_DIR "/assets/data";

struct Mission {
  ModeSelection::ModeType mode;
  int level;
  const char* landscape;
};

// One Campaign level of each landscape, and the two other modes.
constexpr Mission kMissions[] = {{ModeSelection::Campaign, 1, "Desert"},   {ModeSelection::Campaign, 2, "Tropical"},
                                 {ModeSelection::Campaign, 6, "African"},  {ModeSelection::Campaign, 10, "Volcanic"},
                                 {ModeSelection::Campaign, 11, "DesertNight"}, {ModeSelection::Hunter, 0, "African"},
                                 {ModeSelection::Survival, 0, "DesertNight"}};

class Landscapes : public testing_support::WorldFixture, public ::testing::WithParamInterface<Mission> {};

TEST_P(Landscapes, EveryoneToKeepInViewStandsOnLevelGroundInSightOfTheVantagePoint) {
  std::string error;
  const auto data = content::loadGameplayData(kData, error);
  ASSERT_EQ(error, "");
  const Mission m = GetParam();
  const content::LandscapeSite site = content::landscapeSiteFor(data, m.mode, m.level);
  EXPECT_EQ(site.name, m.landscape);
  ASSERT_FALSE(site.keepInView.empty());
  auto root = content::buildLandscape(w(), site);
  ASSERT_TRUE(root);
  frames(1);  // colliders join the physics world

  auto& physics = engine::PhysicsWorld::of(w());
  const engine::Vec3 eye = site.vantage + engine::Vec3{0, 1.6f, 0};
  for (const auto& p : site.keepInView) {
    SCOPED_TRACE("person at " + std::to_string(p.x) + ", " + std::to_string(p.z));
    EXPECT_NEAR(content::landscapeGroundHeight(site, p.x, p.z), 0.0f, 0.05f);
    // Nothing the landscape built lies between the eye and the person's knees or head.
    for (float h : {0.5f, 1.7f}) {
      const engine::Vec3 to = p + engine::Vec3{0, h, 0} - eye;
      auto hit = physics.raycast(eye, to.normalized(), to.length());
      EXPECT_FALSE(hit) << "height " << h << ": hit " << hit->collider->go().name() << " at " << hit->distance
                        << " of " << to.length();
    }
  }
  // The ground is solid below the vantage point and out where people stand.
  auto down = physics.raycast(site.keepInView.front() + engine::Vec3{0, 5, 0}, engine::Vec3::down(), 10.0f);
  ASSERT_TRUE(down);
  EXPECT_NEAR(down->point.y, 0.0f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Missions, Landscapes, ::testing::ValuesIn(kMissions),
                         [](const auto& info) { return std::string(info.param.landscape) + std::to_string(info.index); });

TEST(LandscapeSites, ALevelOutsideTheTableGetsTheDesertWithNothingToKeep) {
  std::string error;
  const auto data = content::loadGameplayData(kData, error);
  for (int level : {0, 31}) {
    auto site = content::landscapeSiteFor(data, ModeSelection::Campaign, level);
    EXPECT_EQ(site.name, "Desert");
    EXPECT_TRUE(site.keepInView.empty());
  }
}

}  // namespace

// The distant stand-ins of merged scenery: each level has fewer faces than the one before, a part
// too small to see from where a level starts is left out of it, and a big part stays in all.
TEST(LandscapeBatchStandIns, CoarserLevelsDropWhatIsTooSmallToSeeAndKeepTheRest) {
  using engine::PrimitiveKind;
  content::LandscapeBatch batch;
  batch.add(PrimitiveKind::Box, {10, 0, 10}, {20, 6, 20}, engine::Color::white());
  batch.add(PrimitiveKind::Sphere, {30, 0, 30}, {12, 8, 12}, engine::Color::white());
  for (int i = 0; i < 20; ++i)
    batch.add(PrimitiveKind::Sphere, {1.0f + i, 0, 50}, {0.2f, 0.2f, 0.2f}, engine::Color::white());
  batch.add(PrimitiveKind::Box, {1000, 0, 1000}, {0.1f, 0.1f, 0.1f}, engine::Color::white());  // a cell of its own

  auto cells = batch.take();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(batch.partCount(), 0u) << "the batch is empty afterwards";
  const auto& crowded = cells[0];
  ASSERT_FALSE(crowded.lods.empty());
  std::size_t faces = crowded.mesh->triangleCount();
  float unitsPerPixel = 0;
  for (const auto& lod : crowded.lods) {
    EXPECT_LT(lod.mesh->triangleCount(), faces);
    EXPECT_GT(lod.unitsPerPixel, unitsPerPixel) << "coarsest last";
    faces = lod.mesh->triangleCount();
    unitsPerPixel = lod.unitsPerPixel;
  }
  // The coarsest: the box (12 faces) and the big sphere with fewer faces, none of the pebbles.
  const std::size_t last = crowded.lods.back().mesh->triangleCount();
  EXPECT_GT(last, 12u);
  EXPECT_LT(last, 12u + 40u);
  // The lone speck has nothing to show from afar: its last level is empty, so nothing is drawn.
  ASSERT_FALSE(cells[1].lods.empty());
  EXPECT_EQ(cells[1].lods.back().mesh->triangleCount(), 0u);
}

// Every level of every round scenery shape is a closed surface wound outwards with no empty faces:
// an empty face costs vertex and set-up work for nothing, and a shape whose sides had collapsed to
// empty faces (a cone drawn as its base alone) leaves the area-weighted normals unbalanced.
TEST(LandscapeBatchShapes, EveryLevelOfEveryShapeIsClosedWoundOutwardsAndHasNoEmptyFaces) {
  using engine::PrimitiveKind;
  using engine::Vec3;
  for (PrimitiveKind kind : {PrimitiveKind::Sphere, PrimitiveKind::Capsule, PrimitiveKind::Cylinder, PrimitiveKind::Cone}) {
    content::LandscapeBatch batch;
    // Big enough to stay in every level; seen from the side through all of them.
    batch.add(kind, {10, 0, 10}, {40, 40, 40}, engine::Color::white());
    const auto cells = batch.take();
    ASSERT_EQ(cells.size(), 1u);
    std::vector<std::shared_ptr<const engine::Mesh>> levels{cells[0].mesh};
    for (const auto& lod : cells[0].lods) levels.push_back(lod.mesh);
    ASSERT_GE(levels.size(), 3u) << engine::primitiveName(kind);
    for (std::size_t level = 0; level < levels.size(); ++level) {
      const engine::Mesh& m = *levels[level];
      SCOPED_TRACE(std::string(engine::primitiveName(kind)) + " level " + std::to_string(level));
      ASSERT_FALSE(m.indices.empty());
      Vec3 sum{};
      float area = 0;
      for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        const Vec3 n = engine::cross(b - a, c - a);
        ASSERT_GT(n.length(), 1e-3f) << "face " << t / 3 << " is empty";
        const Vec3 normal = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        // Clockwise from outside, as `Mesh::computeNormals` reads it.
        EXPECT_GT(engine::dot(n, normal), 0.0f) << "face " << t / 3 << " is wound inwards";
        sum += n;
        area += n.length();
      }
      EXPECT_LT(sum.length(), 1e-3f * area) << "the surface is not closed";
    }
  }
}

// Parts near the point the batch refines around go into cells of their own, smaller size; the
// rest keep the batch's cells. And at the first distant level a small round part already has fewer
// faces while a big one keeps all of its own.
TEST(LandscapeBatchStandIns, FineCellsAroundThePlayerAndFacesBySizeOnScreen) {
  using engine::PrimitiveKind;
  content::LandscapeBatch batch(160.0f);
  batch.refineAround({0, 8, 0}, 50.0f, 20.0f);
  batch.add(PrimitiveKind::Sphere, {5, 0, 5}, {12, 12, 12}, engine::Color::white());    // fine cell (0, 0)
  batch.add(PrimitiveKind::Sphere, {30, 0, 5}, {0.2f, 0.2f, 0.2f}, engine::Color::white());  // fine (1, 0)
  batch.add(PrimitiveKind::Box, {100, 0, 5}, {1, 1, 1}, engine::Color::white());       // the coarse (0, 0)
  batch.add(PrimitiveKind::Box, {120, 0, 5}, {1, 1, 1}, engine::Color::white());       // the same
  const auto cells = batch.take();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[2].mesh->triangleCount(), 24u) << "both boxes in one coarse cell";
  const auto& big = cells[0];
  const auto& small = cells[1];
  ASSERT_FALSE(big.lods.empty());
  ASSERT_FALSE(small.lods.empty());
  EXPECT_LT(small.lods.front().mesh->triangleCount(), small.mesh->triangleCount()) << "the pebble: fewer sides";
  EXPECT_GT(big.lods.front().unitsPerPixel, small.lods.front().unitsPerPixel)
      << "the big sphere keeps all its faces where the pebble loses some";
}
