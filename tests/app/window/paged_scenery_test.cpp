// Scenery with distance stand-ins shares vertex and index pages and goes out in multi-draws of the
// meshes that share a transform and colour: the picture must be what one draw per mesh gives.

#include <gtest/gtest.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "engine/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "renderer_fixture.h"

namespace {

using engine::Color;
using engine::Vec3;

constexpr int kWidth = 320, kHeight = 180;

// A square facing the eye (which looks along +z) at `z`, lower-left corner (x, y), in one colour;
// lit as a face turned up so that flat ambient light shows the colour as it is. `repeat` squares
// side by side, each 1 / repeat as wide, fill it: more vertices for the same picture.
std::shared_ptr<const engine::Mesh> square(float x, float y, float side, Color colour, int repeat = 1) {
  auto m = std::make_shared<engine::Mesh>();
  const float w = side / static_cast<float>(repeat);
  for (int i = 0; i < repeat; ++i) {
    const auto base = static_cast<std::uint32_t>(m->positions.size());
    const float x0 = x + w * static_cast<float>(i);
    m->positions.insert(m->positions.end(), {{x0, y, 10}, {x0, y + side, 10}, {x0 + w, y + side, 10}, {x0 + w, y, 10}});
    for (int k = 0; k < 4; ++k) {
      m->normals.push_back(Vec3::up());
      m->colors.push_back(colour);
    }
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return m;
}

class PagedScenery : public testing_support::RendererFixture {
 protected:
  PagedScenery() : RendererFixture(kWidth, kHeight) {}

  void SetUp() override {
    RendererFixture::SetUp();
    if (!ready()) return;
    auto& s = engine::RenderSettings::of(w());
    s.skyTop = s.skyHorizon = {0, 0, 0, 1};
    s.drawSky = false;
    s.ambient = {1, 1, 1};
    s.sunIntensity = 0;
    s.fog = false;
    auto eye = w().createObject("Eye");
    eye->setTag("MainCamera");
    eye->addComponent<engine::Camera>()->background = {0, 0, 0, 1};
  }

  // A mesh renderer for `mesh` on an object at `at`; `standIns` gives it a stand-in it never
  // reaches here (which makes it scenery for the renderer).
  engine::Ref<engine::MeshRenderer> add(std::shared_ptr<const engine::Mesh> mesh, Vec3 at, Color tint, bool standIns) {
    auto part = w().createObject("Part");
    part->setPosition(at);
    auto look = part->addComponent<engine::MeshRenderer>();
    look->color = tint;
    look->customMesh = std::move(mesh);
    if (standIns) look->lods = {{1000.0f, square(0, 0, 0.1f, Color::white())}};
    return look;
  }

  std::vector<unsigned char> pixels() {
    std::vector<unsigned char> p(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
  }
};

TEST_F(PagedScenery, RowsOfSceneryDrawAsOneDrawPerMesh) {
  if (!ready()) return;
  struct Piece {
    float x, y;
    Color colour;
    Vec3 at;    // the object's position: the first four share one, the next two another
    Color tint;  // the renderer's colour: the last differs
  };
  const Color white = Color::white();
  const std::vector<Piece> pieces = {
      {-5.0f, 0.5f, {1, 0, 0, 1}, {}, white},          {-3.0f, 0.5f, {0, 1, 0, 1}, {}, white},
      {-1.0f, 0.5f, {0, 0, 1, 1}, {}, white},          {1.0f, 0.5f, {1, 1, 0, 1}, {}, white},
      {-5.0f, 0.5f, {1, 0, 1, 1}, {0, -3, 0}, white},  {-3.0f, 0.5f, {0, 1, 1, 1}, {0, -3, 0}, white},
      {2.0f, 0.5f, {1, 1, 1, 1}, {0, -3, 0}, {0.5f, 0.5f, 0.5f, 1}},
  };
  std::vector<engine::Ref<engine::MeshRenderer>> looks;
  for (const Piece& p : pieces) looks.push_back(add(square(p.x, p.y, 1.5f, p.colour), p.at, p.tint, true));
  // One mesh drawn at three places: in each of the two rows and alone.
  const auto shared = square(6.0f, 0.5f, 1.0f, {0.5f, 1, 0.5f, 1});
  for (const Vec3 at : {Vec3{}, Vec3{0, -3, 0}, Vec3{0, 2.5f, 0}}) looks.push_back(add(shared, at, white, true));

  drawOnce();
  const int pagedDraws = drawOnce().lastDrawCalls();
  // A mesh of 65,520 vertices uploaded after the others: the page grows, and what it held moves.
  auto big = add(square(3.5f, 0.5f, 1.0f, {1, 0.5f, 0, 1}, 16380), {}, white, true);
  drawOnce();
  const auto paged = pixels();

  // The same meshes as meshes of their own (new copies: an uploaded mesh stays where it went).
  looks.push_back(big);
  for (auto& look : looks) {
    look->lods.clear();
    look->customMesh = std::make_shared<const engine::Mesh>(*look->customMesh);
  }
  const int singleDraws = drawOnce().lastDrawCalls();
  const auto single = pixels();

  EXPECT_LT(pagedDraws, singleDraws) << "rows of scenery share draws";
  EXPECT_EQ(singleDraws, static_cast<int>(looks.size()));
  ASSERT_EQ(paged.size(), single.size());
  std::size_t differing = 0, lit = 0;
  for (std::size_t i = 0; i < paged.size(); i += 4) {
    if (paged[i] != single[i] || paged[i + 1] != single[i + 1] || paged[i + 2] != single[i + 2]) ++differing;
    if (single[i] || single[i + 1] || single[i + 2]) ++lit;
  }
  EXPECT_EQ(differing, 0u) << "of " << paged.size() / 4 << " pixels";
  EXPECT_GT(lit, 4400u) << "the squares are in view, the shared one thrice";
}

}  // namespace
