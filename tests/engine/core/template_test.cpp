// Template copies: deep, with current values, internal references remapped, the copy suffix.
#include <gtest/gtest.h>

#include "support/world_fixture.h"

using namespace engine;

namespace {

// Checks that instantiating a template gives an independent copy: it takes the current field
// values, points at its own objects where the template pointed at its own, and keeps references to
// scene objects. Part holds a field of each such kind, and its awake counter shows whether hooks
// ran. The tests finish setting up the template before instantiating it, since the copy takes what
// the template holds at that moment.
class Part : public Behaviour {
 public:
  float damage = 10;
  Ref<GameObject> head;      // points inside the template
  Ref<GameObject> outside;   // points at a scene object
  Ref<Part> sibling;
  int awakes = 0;
  void awake() override { ++awakes; }
};

using Templates = testing_support::WorldFixture;

TEST_F(Templates, CopyIsDeepWithRemappedInternalReferences) {
  auto scenery = w().createObject("scenery");
  auto tmpl = w().createTemplate("Soldier");
  auto head = w().createTemplate("Head", tmpl);
  auto body = tmpl->addComponent<Part>();
  auto headPart = head->addComponent<Part>();
  body->head = head;
  body->outside = scenery;
  body->sibling = headPart;
  EXPECT_EQ(body->awakes, 0) << "templates never run hooks";
  body->damage = 42;  // templates can change at run time

  auto copy = w().instantiate(tmpl, {1, 2, 3}, Quat::identity());
  EXPECT_EQ(copy->name(), std::string("Soldier") + std::string(kCopySuffix));
  auto cb = copy->getComponent<Part>();
  ASSERT_TRUE(cb);
  EXPECT_EQ(cb->damage, 42);
  EXPECT_EQ(cb->awakes, 1);
  ASSERT_TRUE(cb->head);
  EXPECT_NE(cb->head.get(), head.get());
  // Differing from the template's head is not enough: the reference must lead to the child under
  // this very copy.
  EXPECT_EQ(cb->head.get(), copy->findChild("Head").get());
  EXPECT_EQ(cb->head->name(), "Head") << "only the root gets the suffix";
  EXPECT_EQ(cb->outside.get(), scenery.get()) << "outside references stay";
  EXPECT_EQ(cb->sibling.get(), copy->findChild("Head")->getComponent<Part>().get());
  EXPECT_EQ(copy->position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(body->head.get(), head.get()) << "the template is untouched";
}

TEST_F(Templates, InactiveTemplateGivesInactiveCopy) {
  auto tmpl = w().createTemplate("Flash");
  tmpl->setActive(false);
  auto p = tmpl->addComponent<Part>();
  auto copy = w().instantiate(tmpl);
  EXPECT_FALSE(copy->activeInHierarchy());
  EXPECT_EQ(copy->getComponent<Part>()->awakes, 0);
  // awake was held back while the copy was inactive, so the first activation runs it, once.
  copy->setActive(true);
  EXPECT_EQ(copy->getComponent<Part>()->awakes, 1);
}

}  // namespace
