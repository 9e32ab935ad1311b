/*
 * Drives kit::FirstPersonController through whole frames of a small world and checks what comes
 * out: the angles of the rig and its head camera, the position, the wobble and the renderers'
 * visibility. Each test sets public fields or calls a method, steps the clock with frames() or
 * seconds(), and only then reads the result, because the controller does its work in the frame
 * update. Yaw turns the rig while pitch, kick and roll show on the head. Steps count as sixtieths
 * of a second, so the expected numbers are per-frame amounts times a number of frames.
 */
#include "kit/first_person_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "kit/kit_weapon.h"
#include "support/world_fixture.h"

namespace {

using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// The rig carries the controller and its child head carries the camera, so tests can tell the turn
// of the body from the tilt of the view.
class FirstPersonControllerTest : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    rig = w().createObject("Rig");
    head = w().createObject("Head", rig);
    head->addComponent<engine::Camera>();
    fps = rig->addComponent<kit::FirstPersonController>();
    // Wobble is switched off before the first frame so that the exact angle checks see only look
    // and kick. The wobble tests turn it back on themselves.
    fps->aimWobble = false;
    frames(1);
  }
  // The camera's pitch as shown, degrees in (-180, 180]; negative looks up.
  float shownPitch() const {
    // Euler angles can come back as 0 to 360, so 350 is read as -10 while 80 stays 80.
    float x = head->localEulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
  }
  // Largest wobble seen over `secs`, degrees on either axis.
  float maxWobble(double secs) {
    // Runs the world forward while it measures: six seconds are 360 frames, and the state
    // afterwards is that much later. The larger of the two axes counts, not their combined length.
    float m = 0.0f;
    for (int i = 0; i < static_cast<int>(secs * 60.0); ++i) {
      frames(1);
      m = std::max({m, std::abs(fps->wobble().x), std::abs(fps->wobble().y)});
    }
    return m;
  }
  Ref<engine::GameObject> rig, head;
  Ref<kit::FirstPersonController> fps;
};

// The kick is subtracted from the look pitch when shown, so a kick of 10 shows as -10, which is
// up. Each frame shows the current value first and then multiplies it by 0.95: 10, 9.5, 9.025. The
// roll in cameraRotationOffset fades by the same factor.
TEST_F(FirstPersonControllerTest, ViewKickLosesATwentiethOfTheRemainderEveryFrame) {
  fps->viewKick = 10.0f;
  fps->cameraRotationOffset = {0, 0, 20};
  frames(1);
  // Shown at full height in the frame it is given, then eased.
  EXPECT_NEAR(shownPitch(), -10.0f, 1e-3f);
  EXPECT_NEAR(head->localEulerAngles().z, 20.0f, 1e-3f);
  EXPECT_NEAR(fps->viewKick, 9.5f, 1e-5f);
  frames(1);
  EXPECT_NEAR(shownPitch(), -9.5f, 1e-3f);
  EXPECT_NEAR(fps->viewKick, 9.025f, 1e-5f);
  // Together with the two frames above this makes 60, and 0.95 to the power 60 is about 0.046,
  // leaving roughly 0.46 of the kick and 0.92 of the roll.
  frames(58);
  EXPECT_NEAR(fps->viewKick, 10.0f * std::pow(0.95f, 60.0f), 1e-3f);
  EXPECT_NEAR(fps->cameraRotationOffset.z, 20.0f * std::pow(0.95f, 60.0f), 1e-3f);
  // The kick is not part of the look: it leaves no lasting pitch behind.
  EXPECT_FLOAT_EQ(fps->pitch(), 0.0f);
}

// One row of the look test: a constant input held for a number of frames from a level view facing
// yaw 0.
struct LookCase {
  Vec2 input;
  float sensitivityX, sensitivityY;
  int frames;
  float yaw, pitch;  // expected, degrees
};

class LookTest : public FirstPersonControllerTest, public ::testing::WithParamInterface<LookCase> {};

// A frame turns by input times lookSpeed times the axis sensitivity, in degrees. With speed 3, ten
// frames of full right input give 30, and four frames up at sensitivity 0.25 give -3. A hundred
// frames up would reach -300, so the limit of -80 must hold.
TEST_P(LookTest, TurnsByInputTimesSensitivityAndClampsThePitch) {
  const auto& c = GetParam();
  fps->lookSpeed = 3.0f;
  fps->minPitch = -80.0f;
  fps->maxPitch = 80.0f;
  fps->sensitivityX = c.sensitivityX;
  fps->sensitivityY = c.sensitivityY;
  fps->lookDirection = c.input;
  frames(c.frames);
  EXPECT_NEAR(fps->yaw(), c.yaw, 1e-3f);
  EXPECT_NEAR(fps->pitch(), c.pitch, 1e-3f);
  EXPECT_NEAR(shownPitch(), c.pitch, 1e-2f);
  // The controller's yaw is signed but the rig's Euler angle is not: -60 has to be compared as
  // 300, while 30 passes through unchanged.
  EXPECT_NEAR(rig->eulerAngles().y, std::fmod(c.yaw + 360.0f, 360.0f), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, LookTest,
                         ::testing::Values(LookCase{{1, 0}, 1, 1, 10, 30, 0},        // turn right
                                           LookCase{{1, 0}, 0.5f, 1, 10, 15, 0},     // zoomed: slower
                                           LookCase{{0, 1}, 1, 0.25f, 4, 0, -3},     // look up, slowed
                                           LookCase{{0, 1}, 1, 1, 100, 0, -80},      // up into the limit
                                           LookCase{{0, -1}, 1, 1, 100, 0, 80},      // down into the limit
                                           LookCase{{-1, 0}, 2, 1, 10, -60, 0}));    // left, faster

// The change is recorded after clamping and in the sense of the input, so looking up is positive
// although the pitch falls. From -79 a step of 3 would end at -82; the limit at -80 leaves 1. This
// test relies on the default look speed and pitch limits.
TEST_F(FirstPersonControllerTest, LastViewChangeIsTheClampedLookOfTheLastFrame) {
  fps->setView(0.0f, -79.0f);
  fps->lookDirection = {1.0f, 1.0f};
  frames(1);
  EXPECT_NEAR(fps->lastViewChange.x, 3.0f, 1e-4f);
  EXPECT_NEAR(fps->lastViewChange.y, 1.0f, 1e-4f);  // only one degree was left to the limit
  frames(1);
  EXPECT_NEAR(fps->lastViewChange.y, 0.0f, 1e-4f);
  // With no input the change must return to zero instead of keeping the last turn.
  fps->lookDirection = {};
  frames(1);
  EXPECT_EQ(fps->lastViewChange, (Vec2{0, 0}));
}

// wobbleAmount bounds each axis in degrees, and heldWobble is the fraction left when the breath is
// at 0. The lower bounds make sure that the sway really moves, even when held.
TEST_F(FirstPersonControllerTest, HoldingBreathCalmsTheWobble) {
  fps->aimWobble = true;
  fps->wobbleAmount = 1.0f;
  fps->heldWobble = 0.15f;
  const float breathing = maxWobble(6.0);
  EXPECT_GT(breathing, 0.3f);
  EXPECT_LE(breathing, 1.0f + 1e-4f);

  fps->breathTarget = 0.0f;
  frames(60);  // breath runs out over half a second at the default rate
  EXPECT_FLOAT_EQ(fps->breath(), 0.0f);
  const float held = maxWobble(6.0);
  EXPECT_GT(held, 0.0f);
  EXPECT_LE(held, 0.15f + 1e-4f);

  fps->aimWobble = false;
  frames(1);
  EXPECT_EQ(fps->wobble(), (Vec2{0, 0}));
}

TEST_F(FirstPersonControllerTest, WobbleIsSmoothAndFollowsItsSeed) {
  fps->aimWobble = true;
  fps->wobbleAmount = 1.0f;
  frames(1);
  // The comparison starts after one frame with wobble on, so the step from no wobble to the first
  // value is not counted as a jump.
  Vec2 previous = fps->wobble();
  for (int i = 0; i < 120; ++i) {
    frames(1);
    const Vec2 now = fps->wobble();
    // No jumps between frames: a still aim that drifts, not a shaking one.
    EXPECT_LT((now - previous).length(), 0.1f);
    previous = now;
  }
  // Another seed, same clock: a different sway.
  auto other = w().createObject("Other")->addComponent<kit::FirstPersonController>();
  other->wobbleSeed = 99;
  frames(1);
  EXPECT_NE(other->wobble(), fps->wobble());
}

// A yaw of 90 turns the forward input into world +x, and 4 times 1.5 gives 6 units per second. The
// tolerance of 0.15 is one and a half frames of travel. No floor is built here and there is no
// CharacterController, so the landing height is exactly 0.
TEST_F(FirstPersonControllerTest, WalksAlongItsFacingWithTheBoostAndJumpsBackToTheGround) {
  fps->setView(90.0f, 0.0f);  // facing +x
  fps->moveSpeed = 4.0f;
  fps->boostMultiplier = 1.5f;
  fps->move({0, 0, 1});
  seconds(1.0);
  EXPECT_NEAR(rig->position().x, 6.0f, 0.15f);
  EXPECT_NEAR(rig->position().z, 0.0f, 1e-3f);
  EXPECT_NEAR(fps->velocity().x, 6.0f, 1e-3f);
  EXPECT_FLOAT_EQ(fps->sidewaysInput(), 0.0f);

  fps->move({});
  fps->jump = true;
  frames(1);
  fps->jump = false;
  EXPECT_FALSE(fps->grounded());
  EXPECT_GT(rig->position().y, 0.0f);
  seconds(2.0);
  EXPECT_TRUE(fps->grounded());
  EXPECT_FLOAT_EQ(rig->position().y, 0.0f);
}

// The floor's top lies at y = 0 and the wall's near face at z = 3.5. The player's position is its
// middle, so standing on the floor reads as a height of about 1.
TEST_F(FirstPersonControllerTest, WithACharacterControllerItFallsOntoTheFloorAndStopsAtWalls) {
  engine::PhysicsWorld::of(w());
  auto floor = w().createObject("Floor");
  floor->addComponent<engine::BoxCollider>()->setSize({40, 1, 40});
  floor->setPosition({0, -0.5f, 0});
  auto wall = w().createObject("Wall");
  wall->addComponent<engine::BoxCollider>()->setSize({40, 4, 1});
  wall->setPosition({0, 2, 4});

  auto player = w().createObject("Player");
  player->setPosition({0, 3.0f, 0});  // dropped from two units above standing height
  player->addComponent<engine::CharacterController>();
  auto walker = player->addComponent<kit::FirstPersonController>();
  walker->aimWobble = false;
  frames(5);
  EXPECT_FALSE(walker->grounded());
  EXPECT_LT(walker->velocity().y, 0.0f);
  seconds(1.0);
  EXPECT_TRUE(walker->grounded());
  EXPECT_NEAR(player->position().y, 1.0f, 0.05f);

  walker->move({0, 0, 1});
  seconds(2.0);  // ten units of walking, but the wall is three and a half units ahead
  EXPECT_LT(player->position().z, 3.5f - 0.4f);
  EXPECT_GT(player->position().z, 2.5f);
  // The velocity reports the movement that was achieved: forward input is still held, yet against
  // the wall it reads close to zero.
  EXPECT_NEAR(walker->velocity().z, 0.0f, 0.1f);
  EXPECT_TRUE(walker->grounded());
}

// Counts its own updates and ignores the weapon requests, which shows whether a hidden rifle still
// runs.
class CountingRifle : public kit::KitWeapon {
 public:
  int frameHooks = 0;
  void update() override { ++frameHooks; }
  void assignCamera(const Ref<engine::Camera>&, float) override {}
  void SetActive(bool) override {}
  void ZoomDelta(int) override {}
  void Reload() override {}
  void Zoom() override {}
  void ZoomToggle() override {}
  void OffsetAdjust(Vec2) override {}
  void Shoot() override {}
};

// Hiding works on renderers below the head and leaves the objects active; deactivating the rifle
// would stop its updates. The stock sits under the rifle, while the body renderer is on the rig
// above the head and must stay visible.
TEST_F(FirstPersonControllerTest, HidingTheRifleViewHidesItsModelsButTheRifleKeepsRunning) {
  auto rifleObject = w().createObject("Rifle", head);
  auto rifle = rifleObject->addComponent<CountingRifle>();
  auto stock = w().createObject("Stock", rifleObject)->addComponent<engine::MeshRenderer>();
  auto body = rig->addComponent<engine::MeshRenderer>();  // the player's own body is not the view
  frames(1);

  fps->setRifleViewVisible(false);
  const int before = rifle->frameHooks;
  frames(3);
  EXPECT_FALSE(stock->visible);
  EXPECT_TRUE(body->visible);
  EXPECT_FALSE(fps->rifleViewVisible());
  EXPECT_EQ(rifle->frameHooks, before + 3);

  fps->setRifleViewVisible(true);
  EXPECT_TRUE(stock->visible);
}

}  // namespace
