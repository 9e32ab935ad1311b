// Custom meshes a few pixels across go to GL as their bounding box; the screen size comes from the
// camera's own field of view, so a narrow (scoped) view brings the full mesh back.

#include <gtest/gtest.h>
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <memory>

#include "app/window/gl_renderer.h"
#include "app/window/gl_thread.h"
#include "app/window/offscreen_target.h"
#include "engine/camera.h"
#include "engine/render/mesh_renderer.h"
#include "support/required_group.h"
#include "support/world_fixture.h"
#include "hidden_window.h"
#include "virtual_display.h"

namespace {

constexpr int kWidth = 320, kHeight = 180;

class TinyStandIn : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing_support::ensureDisplay(&why)) SNIPER_SKIP_GROUP("window", why);
    WorldFixture::SetUp();
    app::preferGlCommandThread();
    window_ = testing_support::openHiddenWindow(kWidth, kHeight, &why);
    ASSERT_NE(window_, nullptr) << why;
    target_ = std::make_unique<app::OffscreenTarget>();
    ASSERT_TRUE(target_->make(kWidth, kHeight));
    renderer_ = std::make_unique<app::GlRenderer>();
    std::string error;
    ASSERT_TRUE(renderer_->init(&error)) << error;

    auto eye = w().createObject("Eye");
    eye->setTag("MainCamera");
    camera = eye->addComponent<engine::Camera>();
    camera->farClip = 5000;
    // A ball of many faces (the primitive's own mesh, copied, so it counts as custom).
    thing = w().createObject("Thing");
    look = thing->addComponent<engine::MeshRenderer>();
    look->customMesh = std::make_shared<engine::Mesh>(*engine::primitiveMesh(engine::PrimitiveKind::Sphere));
    ballTriangles = static_cast<long>(look->customMesh->indices.size() / 3);
    ASSERT_GT(ballTriangles, 12);
  }
  void TearDown() override {
    renderer_.reset();
    target_.reset();
    testing_support::closeHiddenWindow(window_);
    WorldFixture::TearDown();
  }

  // Triangles sent for the thing at `distance` units straight ahead.
  long trianglesAt(float distance) {
    thing->setPosition({0, 0, distance});
    glBindFramebuffer(GL_FRAMEBUFFER, target_->fbo);
    renderer_->render(w(), kWidth, kHeight);
    glFinish();
    return renderer_->lastMeshTriangles();
  }

  GLFWwindow* window_ = nullptr;
  std::unique_ptr<app::OffscreenTarget> target_;
  std::unique_ptr<app::GlRenderer> renderer_;
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::GameObject> thing;
  engine::Ref<engine::MeshRenderer> look;
  long ballTriangles = 0;
};

TEST_F(TinyStandIn, FarCustomMeshesAreBoxesUnlessTheViewIsNarrowOrTheyHaveStandIns) {
  // The unit ball (radius 0.5) at 60 degrees over 180 lines is under 1.5 pixels in radius beyond
  // about 50 units; through 4 degrees, beyond about 750.
  camera->fieldOfView = 60;
  EXPECT_EQ(trianglesAt(10), ballTriangles) << "near: the mesh itself";
  EXPECT_EQ(trianglesAt(200), 12) << "a few pixels: its box";
  camera->fieldOfView = 4;  // as through the scope
  EXPECT_EQ(trianglesAt(200), ballTriangles) << "a narrow view shows it whole";

  // A mesh with stand-ins of its own draws those, however small.
  camera->fieldOfView = 60;
  auto coarse = std::make_shared<engine::Mesh>(*engine::coarsePrimitiveMesh(engine::PrimitiveKind::Sphere));
  look->lods = {{0.5f, coarse}};
  EXPECT_EQ(trianglesAt(200), static_cast<long>(coarse->indices.size() / 3));
}

}  // namespace
