// The script's `aim` hook: by name or path, and by tag (the nearest active object with that tag).
#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/camera.h"
#include "support/world_fixture.h"

namespace {

using engine::Vec3;

// Each test places people around the eye, runs the hook, then judges the aim by where the eye's
// forward vector points.
class AimHook : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    content::registerAll(w());
    eye = w().createObject("Eye");
    eye->setTag("MainCamera");
    eye->addComponent<engine::Camera>();
  }
  // `at` is the root's position; the head is a child 1.7 above it, so "/Head" gives a different
  // direction from the bare tag.
  engine::Ref<engine::GameObject> person(const char* name, const char* tag, Vec3 at) {
    auto o = w().createObject(name);
    o->setTag(tag);
    o->setPosition(at);
    w().createObject("Head", o)->setLocalPosition({0, 1.7f, 0});
    return o;
  }
  // Returns the hook's error text; the tests take an empty string as success.
  std::string aim(const std::string& what) { return content::scriptHooks().aim(w(), what); }
  // The unit direction from the eye to `p`.
  Vec3 towards(Vec3 p) { return (p - eye->position()).normalized(); }
  engine::Ref<engine::GameObject> eye;
};

TEST_F(AimHook, TagPicksTheNearestActiveObjectAndItsPart) {
  person("Far", "Enemy", {0, 0, 80});
  // From the origin, Near is about 42 units away against Far's 80; Hidden, at about 7, would win
  // if inactive objects counted.
  auto nearGuard = person("Near", "Enemy", {30, 0, 30});
  auto hidden = person("Hidden", "Enemy", {5, 0, 5});
  hidden->setActive(false);
  person("Walker", "civilian", {-3, 0, 3});
  frames(1);

  ASSERT_EQ(aim("@Enemy"), "");
  // A dot product above 0.9999 allows under one degree of error, while Near's head sits about 2.3
  // degrees above its root.
  EXPECT_GT(engine::dot(eye->forward(), towards(nearGuard->position())), 0.9999f);
  ASSERT_EQ(aim("@Enemy/Head"), "");
  EXPECT_GT(engine::dot(eye->forward(), towards(nearGuard->findChild("Head")->position())), 0.9999f);
  ASSERT_EQ(aim("@civilian/Head"), "");
  EXPECT_GT(engine::dot(eye->forward(), towards(Vec3{-3, 1.7f, 3})), 0.9999f);
}

TEST_F(AimHook, UnknownTagOrMissingPartIsAnError) {
  person("Guard", "Enemy", {0, 0, 20});
  frames(1);
  for (const char* bad : {"@Nobody", "@Enemy/Tail", "@", "NoSuchName"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(aim(bad), "");
  }
}

}  // namespace
