/*
 * Checks how kit::WeaponHandler gathers the rifles below its rig, hands them the camera and passes
 * requests to the selected one. Gathering and the first selection happen in the handler's first
 * frame, so rifles, camera and any preset list must be in place before it. Afterwards each request
 * goes to the rifle at currentWeapon, and nextWeapon moves that index. FakeRifle logs what
 * arrives, so the tests can compare exact order as well as content.
 */
#include "kit/weapon_handler.h"

#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace {

using engine::Ref;
using engine::Vec2;

// Records every request it receives, in order, as "Name(arg)".
class FakeRifle : public kit::KitWeapon {
 public:
  std::vector<std::string> calls;
  bool active = false;
  Ref<engine::Camera> camera;
  // Starts at a value that no camera here has, so a match proves that assignCamera was called.
  // That call is not logged, which keeps it out of the compared lists.
  float fov = -1.0f;

  void assignCamera(const Ref<engine::Camera>& cam, float unzoomed) override {
    camera = cam;
    fov = unzoomed;
  }
  void SetActive(bool a) override {
    active = a;
    calls.push_back(a ? "SetActive(true)" : "SetActive(false)");
  }
  void ZoomDelta(int step) override { calls.push_back("ZoomDelta(" + std::to_string(step) + ")"); }
  void Reload() override { calls.push_back("Reload"); }
  void Zoom() override { calls.push_back("Zoom"); }
  void ZoomToggle() override { calls.push_back("ZoomToggle"); }
  void OffsetAdjust(Vec2 d) override {
    // The parts are cut to whole numbers for the log, so tests should pass whole offsets.
    calls.push_back("OffsetAdjust(" + std::to_string(int(d.x)) + "," + std::to_string(int(d.y)) + ")");
  }
  void Shoot() override { calls.push_back("Shoot"); }
};

class WeaponHandlerTest : public testing_support::WorldFixture {
 protected:
  // A rig with a camera and `count` rifles under a weapon holder; the second rifle starts hidden.
  void build(int count) {
    auto rig = w().createObject("Rig");
    auto head = w().createObject("Head", rig);
    cam = head->addComponent<engine::Camera>();
    cam->fieldOfView = 47.0f;
    auto holder = w().createObject("Weapons", head);
    for (int i = 0; i < count; ++i) {
      auto o = w().createObject("Rifle" + std::to_string(i), holder);
      // Hidden before the handler looks, so the collecting tests also prove that rifles on
      // inactive objects are found.
      if (i == 1) o->setActive(false);
      rifles.push_back(o->addComponent<FakeRifle>());
    }
    handler = rig->addComponent<kit::WeaponHandler>();
    frames(1);
  }
  std::vector<Ref<FakeRifle>> rifles;
  Ref<engine::Camera> cam;
  Ref<kit::WeaponHandler> handler;
};

TEST_F(WeaponHandlerTest, CollectsRiflesHandsThemTheCameraAndSelectsTheFirst) {
  build(3);
  ASSERT_EQ(handler->weapons.size(), 3u);
  for (auto& r : rifles) {
    EXPECT_EQ(r->camera.get(), cam.get());
    EXPECT_FLOAT_EQ(r->fov, 47.0f);
  }
  EXPECT_TRUE(rifles[0]->active);
  EXPECT_FALSE(rifles[1]->active);
  EXPECT_FALSE(rifles[2]->active);
  // Everyone is put away before the chosen one is taken out.
  EXPECT_EQ(rifles[0]->calls, (std::vector<std::string>{"SetActive(false)", "SetActive(true)"}));
  EXPECT_EQ(handler->activeWeapon().get(), rifles[0].get());
}

TEST_F(WeaponHandlerTest, ForwardsEveryRequestToTheSelectedRifleOnly) {
  build(2);
  handler->nextWeapon();
  // Start-up and nextWeapon both log SetActive calls; clearing them leaves only the forwarded
  // requests to compare.
  for (auto& r : rifles) r->calls.clear();

  handler->Shoot();
  handler->Zoom();
  handler->ZoomToggle();
  handler->Reload();
  handler->ZoomDelta(1);
  // A step of zero is passed on too; the handler does not filter it.
  handler->ZoomDelta(0);
  handler->OffsetAdjust({0, -1});
  EXPECT_EQ(rifles[1]->calls, (std::vector<std::string>{"Shoot", "Zoom", "ZoomToggle", "Reload", "ZoomDelta(1)",
                                                        "ZoomDelta(0)", "OffsetAdjust(0,-1)"}));
  EXPECT_TRUE(rifles[0]->calls.empty());
}

// From the first rifle, index 0, four steps over three rifles give 1, 2, 0, 1. After every step
// exactly one rifle is active, and it is the one at the index.
TEST_F(WeaponHandlerTest, NextRifleWrapsToTheFirstAfterTheLast) {
  build(3);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    handler->nextWeapon();
    seen.push_back(handler->currentWeapon);
    int activeCount = 0;
    for (auto& r : rifles) activeCount += r->active ? 1 : 0;
    EXPECT_EQ(activeCount, 1);
    EXPECT_TRUE(rifles[static_cast<std::size_t>(handler->currentWeapon)]->active);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

// With an empty list the index stays at -1 and nextWeapon must not move it.
TEST_F(WeaponHandlerTest, WithoutRiflesOrAfterTheRifleIsDestroyedRequestsAreDropped) {
  build(0);
  EXPECT_FALSE(handler->activeWeapon());
  handler->Shoot();
  handler->nextWeapon();
  EXPECT_EQ(handler->currentWeapon, -1);

  build(1);
  w().destroy(rifles[0]->gameObject());
  frames(1);
  EXPECT_FALSE(handler->activeWeapon());
  handler->Shoot();  // must not reach the destroyed rifle
  // The two entries are the SetActive(false) and SetActive(true) from start-up. The log can still
  // be read through the Ref after the object is destroyed.
  EXPECT_EQ(rifles[0]->calls.size(), 2u);
}

TEST_F(WeaponHandlerTest, AListSetInTheSceneIsKeptAndStillGetsTheCamera) {
  auto rig = w().createObject("Rig");
  auto c = rig->addComponent<engine::Camera>();
  c->fieldOfView = 70.0f;
  auto a = w().createObject("A", rig)->addComponent<FakeRifle>();
  auto b = w().createObject("B", rig)->addComponent<FakeRifle>();
  auto h = rig->addComponent<kit::WeaponHandler>();
  // A list that is not empty before the first frame turns off the search, so A gets no call at
  // all, not even to be put away.
  h->weapons.push_back(b);  // only B, although A is a child too
  frames(1);
  EXPECT_EQ(h->weapons.size(), 1u);
  EXPECT_TRUE(b->active);
  EXPECT_FLOAT_EQ(b->fov, 70.0f);
  EXPECT_TRUE(a->calls.empty());
}

}  // namespace
