// What the renderer keeps on the GL side over scene loads: each load's meshes, stand-ins and ground
// are uploaded when first drawn and given back once the scene that owned them is gone.

#include <gtest/gtest.h>
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <memory>

#include "app/window/gl_renderer.h"
#include "app/window/offscreen_target.h"
#include "engine/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/ui/ui_builders.h"
#include "renderer_fixture.h"

namespace {

using engine::Vec3;

// A made mesh of its own, as the landscape's merged scenery is: new memory on every load.
std::shared_ptr<const engine::Mesh> madeTriangle(float size) {
  auto m = std::make_shared<engine::Mesh>();
  m->positions = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}};
  m->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  m->colors = {engine::Color::white(), engine::Color::white(), engine::Color::white()};
  m->indices = {0, 1, 2};
  return m;
}

class RenderResources : public testing_support::HiddenWindowFixture {
 protected:
  static constexpr int kWidth = 160, kHeight = 90;
  RenderResources() : HiddenWindowFixture(kWidth, kHeight) {}
};

TEST_F(RenderResources, SceneLoadsGiveBackWhatTheyUploaded) {
  int load = 0;
  w().registerScene("Field", [&](engine::World& wd) {
    ++load;
    auto eye = wd.createObject("Eye");
    eye->setTag("MainCamera");
    eye->setPosition({0, 1, -6});
    eye->addComponent<engine::Camera>();
    // Custom meshes with a coarser stand-in, made anew each load; the far one draws its stand-in.
    for (int i = 0; i < 4; ++i) {
      auto part = wd.createObject("Part");
      part->setPosition({static_cast<float>(i) - 2.0f, 0, i == 3 ? 400.0f : 0.0f});
      auto look = part->addComponent<engine::MeshRenderer>();
      look->customMesh = madeTriangle(1.0f + 0.1f * static_cast<float>(load));
      look->lods = {{0.05f, madeTriangle(2.0f)}};
    }
    wd.createObject("Box")->addComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, engine::Color::white());
    auto ground = wd.createObject("Ground")->addComponent<engine::TerrainRenderer>();
    ground->field = engine::HeightField(8, 8, 2.0f);
    auto canvas = engine::ui::createCanvas(wd, "Hud");
    engine::ui::createImage(wd, "Scope", canvas->gameObject(), {0, 0, 200, 200}, "scope");
  });

  app::GlRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.init(&error)) << error;
  app::OffscreenTarget target;
  ASSERT_TRUE(target.make(kWidth, kHeight));
  const std::size_t atStart = renderer.ownedGlObjects();
  auto drawn = [&] {
    for (int f = 0; f < 2; ++f) {
      frames(1);
      glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
      renderer.render(w(), kWidth, kHeight);
    }
    glFinish();
    return renderer.ownedGlObjects();
  };

  ASSERT_TRUE(w().loadSceneNow("Field"));
  const std::size_t firstLoad = drawn();
  EXPECT_GT(firstLoad, atStart) << "the scene's meshes and picture were uploaded";
  // The stand-ins' scenery pages too: a load's meshes do not go in after the last load's dead ones.
  const std::size_t firstPaged = renderer.pagedVertices();
  EXPECT_GT(firstPaged, 0u);
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(w().loadSceneNow("Field"));
    EXPECT_EQ(drawn(), firstLoad) << "after load " << i + 2;
    EXPECT_EQ(renderer.pagedVertices(), firstPaged) << "after load " << i + 2;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
