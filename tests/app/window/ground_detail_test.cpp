// Ground pieces in fog: drawn coarser only where other ground lies all round their outline (never
// where the sky borders them), and never coarser than a full piece behind them.

#include "app/window/ground_detail.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "renderer_fixture.h"

namespace {

using engine::GroundPart;
using engine::Vec3;

// A flat part from (x0, z0) to (x1, z1) at height `y`.
GroundPart flat(float x0, float z0, float x1, float z1, float y) {
  GroundPart p{{x0, y, z0}, {x1, y, z1}};
  for (float& low : p.edgeLow) low = y;
  return p;
}

TEST(GroundOutline, ALowPartIsCoveredOnlyByGroundRisingBehindItAcrossItsWholeSpan) {
  const Vec3 eye{0, 10, 0};
  const GroundPart low = flat(-50, 150, 50, 250, 0);
  struct Case {
    std::string what;
    std::vector<GroundPart> behind;
    bool covered;
  };
  GroundPart hill = flat(-50, 150, 50, 250, 0);
  hill.max.y = 80;  // its top stands above the ridge's line
  // Ground behind that is low only along its edge turned to the eye: a ray enters there but leaves
  // through another edge, all at 50 or more.
  GroundPart dip{{-400, 0, 260}, {400, 50, 460}};
  dip.edgeLow[0] = dip.edgeLow[1] = dip.edgeLow[3] = 50;
  dip.edgeLow[2] = 0;
  const std::vector<Case> cases = {
      {"a wide ridge behind", {flat(-400, 260, 400, 460, 60)}, true},
      {"nothing behind: the sky", {}, false},
      {"a ridge narrower than the part", {flat(-20, 260, 20, 460, 60)}, false},
      {"ground behind, but lower than the part's line", {flat(-400, 260, 400, 460, -40)}, false},
      {"ground behind, low only where rays enter it", {dip}, true},
  };
  app::GroundOutline outline;
  for (const Case& c : cases) {
    std::vector<GroundPart> parts = {low};
    parts.insert(parts.end(), c.behind.begin(), c.behind.end());
    std::vector<std::uint8_t> covered;
    outline.covered(eye, parts, 0.01f, covered);
    ASSERT_EQ(covered.size(), parts.size());
    EXPECT_EQ(covered[0] != 0, c.covered) << c.what;
    for (std::size_t i = 1; i < parts.size(); ++i) EXPECT_FALSE(covered[i]) << c.what << ": the cover itself meets the sky";
  }

  // A top above the ridge's line is not covered; nor is a part under the eye, which covers nothing.
  std::vector<std::uint8_t> covered;
  const std::vector<GroundPart> tall = {hill, flat(-400, 260, 400, 460, 60)};
  outline.covered(eye, tall, 0.01f, covered);
  EXPECT_FALSE(covered[0]);
  const std::vector<GroundPart> underEye = {flat(-50, -50, 50, 50, 0), flat(-400, -460, 400, 460, 500)};
  outline.covered(eye, underEye, 0.01f, covered);
  EXPECT_FALSE(covered[0]);
  EXPECT_FALSE(covered[1]);
}

TEST(GroundOutline, ACoarsePieceNearerThanAFullNeighbourIsMadeFullAndSoOnTowardsTheEye) {
  // A row of pieces going away from the eye, and one off to the side touching none of them.
  const std::vector<GroundPart> boxes = {flat(0, 0, 100, 100, 0), flat(0, 100, 100, 200, 0), flat(0, 200, 100, 300, 0),
                                         flat(500, 0, 600, 100, 0)};
  const std::vector<float> near = {10, 100, 200, 500};
  struct Case {
    std::vector<int> levels, expected;
  };
  const std::vector<Case> cases = {
      {{0, 1, 2, 3}, {0, 1, 2, 3}},  // coarser with the distance: as it is
      {{1, 0, 2, 3}, {0, 0, 2, 3}},  // the nearest is coarse before a full one: made full
      {{2, 1, 0, 3}, {0, 0, 0, 3}},  // and on from there towards the eye
      {{2, 2, 1, 0}, {2, 2, 1, 0}},  // coarse before coarse has skirts; the lone one touches none
  };
  for (const Case& c : cases) {
    std::vector<int> levels = c.levels;
    app::closeSlits(boxes, near, levels);
    EXPECT_EQ(levels, c.expected);
  }
}

// The renderer: a low piece with a stand-in, seen in fog, with and without a ridge behind it.
class GroundInFog : public testing_support::RendererFixture {
 protected:
  GroundInFog() : RendererFixture(320, 180) {}

  // A flat grid from (x0, z0) to (x1, z1) at height `y`, `n` cells a side.
  static std::shared_ptr<const engine::Mesh> grid(float x0, float z0, float x1, float z1, float y, int n) {
    auto m = std::make_shared<engine::Mesh>();
    for (int r = 0; r <= n; ++r)
      for (int c = 0; c <= n; ++c) {
        m->positions.push_back({x0 + (x1 - x0) * static_cast<float>(c) / static_cast<float>(n), y,
                                z0 + (z1 - z0) * static_cast<float>(r) / static_cast<float>(n)});
        m->normals.push_back(Vec3::up());
      }
    const auto across = static_cast<std::uint32_t>(n + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(n); ++r)
      for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(n); ++c) {
        const std::uint32_t i = r * across + c, up = i + across;
        m->indices.insert(m->indices.end(), {i, up, up + 1, i, up + 1, i + 1});
      }
    return m;
  }

  void SetUp() override {
    RendererFixture::SetUp();
    if (!ready()) return;
    auto eye = w().createObject("Eye");
    eye->setTag("MainCamera");
    eye->setPosition({0, 10, 0});
    auto camera = eye->addComponent<engine::Camera>();
    camera->farClip = 3000;
    auto& settings = engine::RenderSettings::of(w());
    settings.fog = true;
    settings.fogMode = engine::FogMode::ExponentialSquared;
    settings.fogDensity = 0.01f;  // a fifth of the colour kept at the low piece

    auto piece = w().createObject("Low")->addComponent<engine::MeshRenderer>();
    piece->customMesh = grid(-50, 150, 50, 250, 0, 10);
    piece->lods = {{2.0f, grid(-50, 150, 50, 250, 0, 1)}};
    piece->groundParts = {flat(-50, 150, 50, 250, 0)};
    ridge = w().createObject("Ridge")->addComponent<engine::MeshRenderer>();
    ridge->customMesh = grid(-400, 260, 400, 460, 60, 1);
    ridge->groundParts = {flat(-400, 260, 400, 460, 60)};
  }

  engine::Ref<engine::MeshRenderer> ridge;
};

TEST_F(GroundInFog, APieceIsDrawnCoarserOnlyWhereGroundRisesBehindIt) {
  if (!ready()) return;
  // Full: 200 triangles; its stand-in 2; the ridge 2. At about 130 units a pixel spans 0.8 units
  // here: full without fog, and as if four times as far in this fog.
  EXPECT_EQ(drawOnce().lastMeshTriangles(), 4) << "in fog, with the ridge behind";
  ridge->visible = false;
  EXPECT_EQ(drawOnce().lastMeshTriangles(), 200) << "in fog, against the sky";
  ridge->visible = true;
  engine::RenderSettings::of(w()).fog = false;
  EXPECT_EQ(drawOnce().lastMeshTriangles(), 202) << "without fog";
}

}  // namespace
