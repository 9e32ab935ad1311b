// Transform hierarchy, finds, cameras, services.
#include <gtest/gtest.h>

#include "support/world_fixture.h"

using namespace engine;

namespace {

using Transforms = testing_support::WorldFixture;

TEST_F(Transforms, WorldPoseComposesThroughParents) {
  auto p = w().createObject("p");
  p->setPosition({10, 0, 0});
  p->setRotation(Quat::euler(0, 90, 0));
  auto c = w().createObject("c", p);
  c->setLocalPosition({0, 0, 2});
  EXPECT_NEAR(c->position().x, 12.0f, 1e-4f);
  EXPECT_NEAR(c->position().z, 0.0f, 1e-4f);
  c->setParent({}, true);  // keeps the world pose
  EXPECT_NEAR(c->position().x, 12.0f, 1e-4f);
  EXPECT_NEAR(c->eulerAngles().y, 90.0f, 1e-3f);
  c->translate({0, 0, 1});  // local space: along its forward, which is world right
  EXPECT_NEAR(c->position().x, 13.0f, 1e-4f);
  c->lookAt(Vec3{13, 0, 10});
  EXPECT_NEAR(c->eulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(Transforms, FindsByNamePathTagAndKind) {
  auto root = w().createObject("Target");
  auto head = w().createObject("Head", root);
  head->setTag("Flesh");
  auto hidden = w().createObject("Hidden");
  hidden->setTag("Flesh");
  hidden->setActive(false);
  EXPECT_EQ(w().find("Target/Head").get(), head.get());
  EXPECT_EQ(w().findWithTag("Flesh").get(), head.get());
  EXPECT_EQ(w().findGameObjectsWithTag("Flesh").size(), 1u) << "inactive objects are not found";
  EXPECT_FALSE(w().find("Hidden"));
  EXPECT_FALSE(w().find("flesh")) << "names compare exactly";
  auto cam = head->addComponent<Camera>();
  EXPECT_EQ(w().findObjectOfType<Camera>().get(), cam.get());
}

TEST_F(Transforms, CameraScreenToWorldPoint) {
  auto o = w().createObject("cam");
  auto cam = o->addComponent<Camera>();
  cam->fieldOfView = 90;
  Vec2 screen{200, 100};
  Vec3 centre = cam->screenToWorldPoint({100, 50, 10}, screen);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
  Vec3 top = cam->screenToWorldPoint({100, 100, 10}, screen);
  EXPECT_NEAR(top.y, 10.0f, 1e-3f);  // tan(45) * 10
  Vec3 right = cam->screenToWorldPoint({200, 50, 10}, screen);
  EXPECT_NEAR(right.x, 20.0f, 1e-3f);  // aspect 2
  Vec3 back = cam->worldToScreenPoint(right, screen);
  EXPECT_NEAR(back.x, 200.0f, 1e-3f);
}

TEST(Services, FilePrefsPersistAndReadAbsentAsZero) {
  auto dir = testing_support::makeTempDir("prefs");
  {
    FilePrefs p(dir / "prefs.json");
    EXPECT_EQ(p.getInt("sound"), 0);
    EXPECT_FALSE(p.hasKey("sound"));
    p.setInt("sound", 1);
    p.setInt("Cutscene", 3);
    p.deleteKey("Cutscene");
  }
  FilePrefs again(dir / "prefs.json");
  EXPECT_EQ(again.getInt("sound"), 1);
  EXPECT_FALSE(again.hasKey("Cutscene"));
  std::filesystem::remove_all(dir);
}

TEST(Services, OnlyWebAddressesAreOpened) {
  EXPECT_TRUE(isOpenableUrl("https://example.org/game?id=1"));
  EXPECT_FALSE(isOpenableUrl("file:///etc/passwd"));
  EXPECT_FALSE(isOpenableUrl("https://a b"));
  EXPECT_FALSE(isOpenableUrl("-x https://a"));
}

}  // namespace
