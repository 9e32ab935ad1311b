// On-screen controls feeding the named inputs through the world's per-frame snapshot.
#include <gtest/gtest.h>

#include "engine/input/touch_controls.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Sends finger events to on-screen buttons, look pads and sticks and checks what the named inputs
// report. The pointer calls take a finger id and a position in pixels, with y growing downwards.
// Input sees the controls once a frame, so the tests send their events, step with frames() and
// then ask; isHeld() asks the controls directly. SetUp fixes the screen size and the default
// layout, and the position constants hold only for those.
class Touch : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    w().gui().screenSize = {1000, 500};
    tc().useDefaultLayout();
  }
  TouchControls& tc() { return TouchControls::of(w()); }
  Input& in() { return w().input(); }
  // Centres of default-layout controls on the 1000 x 500 screen.
  static constexpr Vec2 kFire1{900, 360};
  static constexpr Vec2 kShift{760, 360};
  static constexpr Vec2 kPad{500, 100};
};

TEST_F(Touch, ButtonHeldPressedAndReleasedEdges) {
  EXPECT_TRUE(tc().pointerDown(1, kFire1));
  frames(1);
  EXPECT_TRUE(in().getButton("Fire1"));
  EXPECT_TRUE(in().getButtonDown("Fire1"));
  frames(1);
  EXPECT_TRUE(in().getButton("Fire1"));
  EXPECT_FALSE(in().getButtonDown("Fire1"));
  tc().pointerMove(1, {10, 10});  // sliding off keeps it held
  frames(1);
  EXPECT_TRUE(in().getButton("Fire1"));
  tc().pointerUp(1, {10, 10});
  frames(1);
  EXPECT_FALSE(in().getButton("Fire1"));
  // The release edge shows in the first frame where the button is no longer held, and is gone in
  // the next.
  EXPECT_TRUE(in().getButtonUp("Fire1"));
  frames(1);
  EXPECT_FALSE(in().getButtonUp("Fire1"));
}

TEST_F(Touch, TapBetweenFramesShowsForOneFrame) {
  tc().pointerDown(4, kShift);
  // Down and up both arrive before a frame. The press must still show as held for one whole frame,
  // so the release edge moves to the frame after; otherwise a quick tap would be lost.
  tc().pointerUp(4, kShift);
  frames(1);
  EXPECT_TRUE(in().getKey("LeftShift"));
  EXPECT_TRUE(in().getKeyDown("LeftShift"));
  frames(1);
  EXPECT_FALSE(in().getKey("LeftShift"));
  EXPECT_TRUE(in().getKeyUp("LeftShift"));
}

TEST_F(Touch, TwoFingersOnOneButtonHoldItUntilBothLift) {
  tc().pointerDown(1, kFire1);
  // The second finger lands on another point of the same button, which then stays held as long as
  // either finger is down.
  tc().pointerDown(2, {880, 380});
  tc().pointerUp(1, kFire1);
  frames(1);
  EXPECT_TRUE(in().getButton("Fire1"));
  tc().pointerUp(2, kFire1);
  frames(1);
  EXPECT_FALSE(in().getButton("Fire1"));
}

TEST_F(Touch, LookPadGivesThisFramesMovementAndLeavesScriptedAxesAlone) {
  in().setAxis("Mouse X", 3.0f);  // a script's value, untouched until the pad is used
  frames(2);
  EXPECT_EQ(in().getAxis("Mouse X"), 3.0f);

  EXPECT_TRUE(tc().pointerDown(1, kPad));
  tc().pointerMove(1, {510, 95});
  // Moves within one frame add up: x goes from 500 to 520 and y from 100 to 90, which at 0.1 per
  // pixel gives 2.0 and 1.0.
  tc().pointerMove(1, {520, 90});
  frames(1);
  EXPECT_FLOAT_EQ(in().getAxis("Mouse X"), 2.0f);  // 20 px × 0.1
  EXPECT_FLOAT_EQ(in().getAxis("Mouse Y"), 1.0f);  // 10 px up
  frames(1);
  EXPECT_EQ(in().getAxis("Mouse X"), 0.0f) << "a still finger looks nowhere";
  // Counted from the last position, 520, and not from where the finger landed: -10 px gives -1.0.
  tc().pointerMove(1, {510, 90});
  frames(1);
  EXPECT_FLOAT_EQ(in().getAxis("Mouse X"), -1.0f);
  EXPECT_FALSE(tc().pointerDown(2, {600, 200})) << "one finger per pad";
  EXPECT_FALSE(tc().pointerDown(3, {100, 250})) << "no control there";
}

TEST_F(Touch, StickDeflectionIsClampedAndCentresOnRelease) {
  tc().clearLayout();
  TouchStick move;
  // The area is in fractions of the screen, so this is its left half, x from 0 to 500.
  move.area = {0, 0, 0.5f, 1};
  move.axisX = "Horizontal";
  move.axisY = "Vertical";
  move.mode = TouchStick::Mode::Stick;
  move.radius = 50;
  tc().addStick(move);
  tc().pointerDown(1, {200, 200});
  // 25 px of a 50 px radius is a deflection of 0.5.
  tc().pointerMove(1, {225, 200});
  frames(1);
  EXPECT_FLOAT_EQ(in().getAxis("Horizontal"), 0.5f);
  // 200 px up would be 4 radii and is clamped to 1, while x is back at the centre. Two frames pass
  // without a move to show that a stick, unlike the look pad, keeps its value under a still
  // finger.
  tc().pointerMove(1, {200, 0});
  frames(2);
  EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 1.0f) << "held deflection stays, clamped to 1";
  EXPECT_NEAR(in().getAxis("Horizontal"), 0.0f, 1e-6f);
  tc().pointerUp(1, {200, 0});
  frames(1);
  EXPECT_EQ(in().getAxis("Vertical"), 0.0f);
}

TEST_F(Touch, ControlsShownWithAnObjectWorkOnlyWhileItIsActive) {
  auto hud = w().createObject("trackPad");
  tc().clearLayout();
  TouchButton jump;
  jump.name = "Jump";
  jump.area = {0, 0, 1, 1};
  jump.shownWith = hud.shared();
  tc().addButton(jump);
  hud->setActive(false);
  EXPECT_FALSE(tc().pointerDown(1, {10, 10}));
  hud->setActive(true);
  EXPECT_TRUE(tc().pointerDown(1, {10, 10}));
  frames(1);
  EXPECT_TRUE(in().getButton("Jump"));
  // No pointerUp follows for finger 1, so the deactivation alone has to release the button.
  hud->setActive(false);  // hiding the HUD lifts the finger
  frames(2);
  EXPECT_FALSE(in().getButton("Jump"));
  EXPECT_FALSE(tc().isHeld("Jump"));

  hud->setActive(true);
  // The HUD is active again here, so the refusal comes from the switch alone.
  tc().setEnabled(false);
  EXPECT_FALSE(tc().pointerDown(2, {10, 10}));
}

TEST_F(Touch, ShowWithTiesButtonsAndSticksToTheirGroupsAndAnUnloadedSceneLeavesThemInert) {
  auto buttons = w().createObject("cfPanel");
  auto sticks = w().createObject("trackPad");
  tc().showWith(buttons, sticks);
  buttons->setActive(false);
  tc().pointerDown(1, kFire1);
  EXPECT_FALSE(tc().isHeld("Fire1")) << "buttons follow their group (the pad under it may take the finger)";
  // The first finger may have gone to the pad, which takes one finger at a time; without this the
  // next touch could be refused for that reason.
  tc().releaseAll();
  EXPECT_TRUE(tc().pointerDown(2, kPad)) << "the pad follows its own";
  tc().releaseAll();
  sticks->setActive(false);
  EXPECT_FALSE(tc().pointerDown(5, kPad));
  sticks->setActive(true);
  // Once their group is destroyed, the controls must refuse fingers and not fall back to being
  // shown without a group.
  w().destroy(buttons);
  w().destroy(sticks);
  frames(1);
  EXPECT_FALSE(tc().pointerDown(3, kFire1));
  EXPECT_FALSE(tc().pointerDown(4, kPad));
}

}  // namespace
