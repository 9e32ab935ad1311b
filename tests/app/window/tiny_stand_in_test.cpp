// Custom meshes a few pixels across go to GL as their bounding box; the screen size comes from the
// camera's own field of view, so a narrow (scoped) view brings the full mesh back.

#include <gtest/gtest.h>

#include <memory>

#include "engine/camera.h"
#include "engine/render/mesh_renderer.h"
#include "renderer_fixture.h"

namespace {

constexpr int kWidth = 320, kHeight = 180;

class TinyStandIn : public testing_support::RendererFixture {
 protected:
  TinyStandIn() : RendererFixture(kWidth, kHeight) {}

  void SetUp() override {
    RendererFixture::SetUp();
    if (!ready()) return;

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

  // Triangles sent for the thing at `distance` units straight ahead.
  long trianglesAt(float distance) {
    thing->setPosition({0, 0, distance});
    return drawOnce().lastMeshTriangles();
  }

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
