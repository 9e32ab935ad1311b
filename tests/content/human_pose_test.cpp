// The limb pose of people: parts swing while a body walks, settle exactly while it stands, and a
// copy of a posed body moves its own parts, never the original's.

#include <gtest/gtest.h>

#include "content/bodies.h"
#include "content/human_motion.h"
#include "engine/anim/animator.h"
#include "support/world_fixture.h"

namespace {

using engine::Quat;
using engine::Vec3;

class HumanPoseTest : public testing_support::WorldFixture {
 protected:
  engine::Ref<engine::GameObject> person(Vec3 at) {
    auto body = content::buildHumanBody(w(), "Walker", "civilian", {}, at, content::BodyLook{});
    body->addComponent<engine::Animator>(content::humanAnimatorController());
    body->addComponent<content::HumanPose>();
    return body;
  }
  static Quat leg(const engine::Ref<engine::GameObject>& body) { return body->findChild("UpperLeg_L")->localRotation(); }
};

TEST_F(HumanPoseTest, WalkersSwingStandersSettleAndCopiesPoseTheirOwnParts) {
  auto original = person({0, 0, 0});
  auto animator = original->getComponent<engine::Animator>();
  animator->setFloat("movementX", 1);  // walk
  seconds(1);
  const Quat a = leg(original);
  frames(10);
  EXPECT_NE(leg(original), a) << "a walker's legs swing";

  animator->setFloat("movementX", 0);  // stand: the swing dies away and then holds exactly
  seconds(3);
  const Vec3 head = original->findChild("Head")->localPosition();
  const Quat still = leg(original);
  frames(30);
  EXPECT_EQ(leg(original), still);
  EXPECT_EQ(original->findChild("Head")->localPosition(), head);

  // A copy made after the original found its parts walks on its own; the original, frozen, keeps
  // its pose.
  auto copy = w().instantiate(original, {10, 0, 0}, Quat::identity());
  animator->setEnabled(false);
  copy->getComponent<engine::Animator>()->setFloat("movementX", 2);  // run
  seconds(1);
  const Quat running = leg(copy);
  frames(10);
  EXPECT_NE(leg(copy), running) << "the copy's own legs swing";
  EXPECT_EQ(leg(original), still) << "the original's parts are not the copy's";
}

}  // namespace

// The body parts' faces wind clockwise from outside (as `Mesh::computeNormals` reads them), the
// way the renderer keeps them; its normals agree, caps included.
TEST(HumanPartMeshes, FacesWindOutwardsWithTheirNormals) {
  for (int shape = 0; shape < 5; ++shape) {
    const engine::Mesh& m = *content::humanPartMesh(shape);
    ASSERT_GT(m.triangleCount(), 0u) << shape;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
      const Vec3 face = engine::cross(b - a, c - a);
      EXPECT_GT(engine::dot(face, m.normals[m.indices[t]]), 0.0f) << "shape " << shape << " face " << t / 3;
      // Outwards: away from the part's middle.
      EXPECT_GT(engine::dot(face, (a + b + c) / 3.0f), 0.0f) << "shape " << shape << " face " << t / 3;
    }
  }
}
