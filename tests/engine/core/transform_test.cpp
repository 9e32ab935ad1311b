// Transform hierarchy, finds, cameras, services.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/world_fixture.h"

using namespace engine;

namespace {

using Transforms = testing_support::WorldFixture;

// Checks world poses through the parent chain, finding objects, camera projection, and services
// such as stored preferences and network reachability. The pose cache tests go through
// expectCacheMatches(), which sets the engine's answers against recompute(), a plain composition
// of local values that cannot be stale. The Transforms tests work in the fixture's world, while
// the Services tests need no world and build what they use themselves.
TEST_F(Transforms, WorldPoseComposesThroughParents) {
  auto p = w().createObject("p");
  p->setPosition({10, 0, 0});
  p->setRotation(Quat::euler(0, 90, 0));
  auto c = w().createObject("c", p);
  // The parent's 90 degree yaw turns local forward (+Z) into world +X, so the child's 2 units
  // forward land at x = 10 + 2 = 12.
  c->setLocalPosition({0, 0, 2});
  EXPECT_NEAR(c->position().x, 12.0f, 1e-4f);
  EXPECT_NEAR(c->position().z, 0.0f, 1e-4f);
  c->setParent({}, true);  // keeps the world pose
  EXPECT_NEAR(c->position().x, 12.0f, 1e-4f);
  EXPECT_NEAR(c->eulerAngles().y, 90.0f, 1e-3f);
  c->translate({0, 0, 1});  // local space: along its forward, which is world right
  EXPECT_NEAR(c->position().x, 13.0f, 1e-4f);
  // The object stands at (13, 0, 0), so the target lies straight along +Z, which is yaw 0.
  c->lookAt(Vec3{13, 0, 10});
  EXPECT_NEAR(c->eulerAngles().y, 0.0f, 1e-3f);
}

// The world pose composed from local values up the parent chain, without any cache.
struct Recomputed {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
// Works by recursion: an object without a parent has its local values as its world pose, and any
// other object is placed in its parent's finished pose. The offset is scaled, then rotated, then
// added to the parent's position; another order would give another place.
Recomputed recompute(const GameObject& o) {
  auto p = o.parent();
  if (!p.assigned()) return {o.localPosition(), o.localRotation(), o.localScale()};
  Recomputed up = recompute(*p);
  return {up.position + up.rotation * engine::scale(up.scale, o.localPosition()),
          (up.rotation * o.localRotation()).normalized(), engine::scale(up.scale, o.localScale())};
}

// Compares the reported pose with recompute() first, then the drawing matrix with the chain of
// local transforms. The trace puts the step and the object's name into each failure, since the
// same checks run for many objects after many changes.
void expectCacheMatches(const GameObject& o, const char* step) {
  SCOPED_TRACE(std::string(step) + ": " + o.name());
  const Recomputed r = recompute(o);
  auto near = [](Vec3 a, Vec3 b) { return (a - b).length() < 1e-4f; };
  EXPECT_TRUE(near(o.position(), r.position));
  EXPECT_TRUE(near(o.lossyScale(), r.scale));
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; the
  // absolute value accepts both.
  EXPECT_NEAR(std::abs(dot(o.rotation(), r.rotation)), 1.0f, 1e-5f);
  // The drawing matrix maps local points as each parent's local transform in turn does (exact also
  // under a parent's uneven scale, where the pose's scale is only an approximation).
  const auto& m = o.localToWorldMatrix();
  // The origin alone would show only the translation; the other two points bring in the axis
  // columns as well.
  for (Vec3 local : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 2, -1}}) {
    // The matrix is stored by columns: m[0] to m[2] is where the local X axis goes, and m[12] to
    // m[14] is the translation.
    Vec3 byMatrix{m[0] * local.x + m[4] * local.y + m[8] * local.z + m[12],
                  m[1] * local.x + m[5] * local.y + m[9] * local.z + m[13],
                  m[2] * local.x + m[6] * local.y + m[10] * local.z + m[14]};
    Vec3 byChain = local;
    // Goes from the object outwards: each pass takes the point out of one object's local space
    // into its parent's, and after the topmost object it is in world space.
    for (Ref<GameObject> a = o.self(); a.assigned(); a = a->parent())
      byChain = a->localPosition() + a->localRotation() * engine::scale(a->localScale(), byChain);
    EXPECT_TRUE(near(byMatrix, byChain)) << local.x << " " << local.y << " " << local.z;
  }
}

// Every step reads the poses first (so they are cached), changes something, then compares the
// whole hierarchy with poses composed afresh.
TEST_F(Transforms, CachedWorldPosesFollowEveryChange) {
  auto root = w().createObject("root");
  auto arm = w().createObject("arm", root);
  auto hand = w().createObject("hand", arm);
  auto other = w().createObject("other");
  root->setPosition({5, 1, 0});
  root->setLocalScale({2, 2, 2});
  arm->setLocalPosition({0, 1, 1});
  arm->setLocalEulerAngles({0, 45, 0});
  hand->setLocalPosition({0, 0, 1});
  other->setPosition({-3, 0, 4});
  other->setRotation(Quat::euler(10, 0, 30));

  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // The steps run in order on one hierarchy, and each starts from what the earlier ones left. When
  // "old parent moves" runs, arm has gone to other and hand has come to root, so moving root must
  // carry hand along and leave arm alone. Reordering the steps changes what they prove.
  const Step steps[] = {
      {"root moves", [&] { root->setPosition({1, 2, 3}); }},
      {"root turns", [&] { root->rotate({0, 30, 0}); }},
      {"root rescales", [&] { root->setLocalScale({1, 3, 1}); }},
      {"arm turns in world space", [&] { arm->rotate({15, 0, 0}, Space::World); }},
      {"hand set in world space", [&] { hand->setPositionAndRotation({0, 5, 0}, Quat::euler(0, 90, 0)); }},
      {"arm re-parented, keeping its pose", [&] { arm->setParent(other, true); }},
      {"hand re-parented, keeping local values", [&] { hand->setParent(root, false); }},
      {"old parent moves", [&] { root->translate({0, 0, 4}); }},
      {"new parent moves", [&] { other->rotateAround({0, 0, 0}, Vec3::up(), 40); }},
      {"arm to the top", [&] { arm->setParent({}, true); }},
      {"inactive parent moves", [&] { root->setActive(false); root->setPosition({9, 9, 9}); }},
      {"reactivated, child moves", [&] { root->setActive(true); hand->setLocalPosition({1, 0, 0}); }},
      {"child destroyed, then its parent moves", [&] {
         w().destroy(hand);
         frames(1);
         root->setPosition({-2, 0, -2});
       }},
  };
  const GameObject* all[] = {root.get(), arm.get(), hand.get(), other.get()};
  for (const auto& step : steps) {
    for (const GameObject* o : all) (void)o->position();
    step.change();
    for (const GameObject* o : all) expectCacheMatches(*o, step.name);
  }
}

// A template's copy starts from the template's local values, wherever its parts were read.
TEST_F(Transforms, CopiesOfATemplateComposeTheirOwnPoses) {
  auto t = w().createTemplate("t");
  auto part = w().createTemplate("part", t);
  // With the copy at x = 10 and turned by 90 degrees, this offset of 2 along Z ends up at x = 12,
  // as checked below.
  part->setLocalPosition({0, 0, 2});
  (void)part->position();
  auto copy = w().instantiate(t, {10, 0, 0}, Quat::euler(0, 90, 0));
  auto copiedPart = copy->findChild("part");
  ASSERT_TRUE(copiedPart);
  expectCacheMatches(*copiedPart, "copy");
  EXPECT_NEAR(copiedPart->position().x, 12.0f, 1e-4f);
  // The template's part must still compose from the template's own values after a copy was placed
  // elsewhere.
  expectCacheMatches(*part, "template");
}

TEST_F(Transforms, FindsByNamePathTagAndKind) {
  auto root = w().createObject("Target");
  auto head = w().createObject("Head", root);
  head->setTag("Flesh");
  auto hidden = w().createObject("Hidden");
  hidden->setTag("Flesh");
  hidden->setActive(false);
  EXPECT_EQ(w().find("Target/Head").get(), head.get());
  // Two objects carry this tag, but Hidden is inactive, so head is the only match.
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
  // The angle is the vertical one: at depth 10 the view reaches tan(45) * 10 = 10 up, and on a 200
  // x 100 screen twice that, 20, to the side. The z of a screen point is the depth in front of the
  // camera, and screen y grows upwards.
  cam->fieldOfView = 90;
  Vec2 screen{200, 100};
  Vec3 centre = cam->screenToWorldPoint({100, 50, 10}, screen);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
  Vec3 top = cam->screenToWorldPoint({100, 100, 10}, screen);
  EXPECT_NEAR(top.y, 10.0f, 1e-3f);  // tan(45) * 10
  Vec3 right = cam->screenToWorldPoint({200, 50, 10}, screen);
  EXPECT_NEAR(right.x, 20.0f, 1e-3f);  // aspect 2
  // Projecting the point back must return the pixel it came from, x = 200.
  Vec3 back = cam->worldToScreenPoint(right, screen);
  EXPECT_NEAR(back.x, 200.0f, 1e-3f);
}

TEST(Services, FilePrefsPersistAndReadAbsentAsZero) {
  auto dir = testing_support::makeTempDir("prefs");
  {
    // This object is gone before the second one opens the same path, so the values read later must
    // come from the file.
    FilePrefs p(dir / "prefs.json");
    EXPECT_EQ(p.getInt("sound"), 0);
    // Reading an absent key gives 0 but does not create the key.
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

// The device answers from its watcher's last look, which follows the real state within the period
// and never runs on the caller's thread.
TEST(Services, NetworkReachabilityIsWatchedOffTheCallersThread) {
  // The probe captures these by reference and runs on the watcher's thread while the test changes
  // and reads them, hence the atomics. They are declared before the device, so they are destroyed
  // after it.
  std::atomic<bool> up{true};
  std::atomic<int> looks{0};
  const auto caller = std::this_thread::get_id();
  std::atomic<bool> lookedFromCaller{false};
  auto probe = [&] {
    ++looks;
    // The first look is exempt, as it may run on the caller's thread so that an answer is there
    // from the start.
    if (looks > 1 && std::this_thread::get_id() == caller) lookedFromCaller = true;
    return up.load();
  };
  SystemDevice device(probe, std::chrono::milliseconds(20));
  EXPECT_TRUE(device.networkReachable()) << "the first answer is known before the first frame";
  // Polls up to 200 times with 10 ms between, about 2 s in all, and returns as soon as the wanted
  // state shows; a slow machine gets time without slowing the usual run.
  auto waitFor = [&](bool want) {
    for (int i = 0; i < 200 && device.networkReachable() != want; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return device.networkReachable() == want;
  };
  up = false;
  EXPECT_TRUE(waitFor(false)) << "the loss is seen within a few periods";
  up = true;
  EXPECT_TRUE(waitFor(true)) << "and so is the return";
  const int before = looks;
  // If asking looked, the count would rise by 100000; the margin leaves room for the watcher's own
  // looks during the loop.
  for (int i = 0; i < 100000; ++i) (void)device.networkReachable();
  EXPECT_LT(looks - before, 100) << "asking does not look again";
  EXPECT_FALSE(lookedFromCaller);
}

TEST(Services, OnlyWebAddressesAreOpened) {
  EXPECT_TRUE(isOpenableUrl("https://example.org/game?id=1"));
  EXPECT_FALSE(isOpenableUrl("file:///etc/passwd"));
  EXPECT_FALSE(isOpenableUrl("https://a b"));
  EXPECT_FALSE(isOpenableUrl("-x https://a"));
}

}  // namespace
