#include "engine/physics/box_collider.h"
#include "rifle_rig.h"

namespace {

using rifle_test::RifleRig;

class InputTest : public RifleRig {
 protected:
  void hold(const char* name, bool held = true) { w().input().setButton(name, held); }
  void press(const char* name) {
    w().input().pulseButton(name);
    frames(1);
  }
};

TEST_F(InputTest, SliderIsTheLastingRecordOfTheZoomStep) {
  struct Case {
    float value;
    int step;
    bool scope;
  };
  const Case cases[] = {{1.3f, 1, true}, {0.9f, 0, true}, {0.0f, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    rig.zoomSlider->setValueWithoutNotify(c.value);
    // The rifle's own zoom requests last only until the next frame.
    gun->Zoom();
    gun->IndexZoom = 3;
    frames(1);
    EXPECT_EQ(gun->IndexZoom, c.step);
    EXPECT_EQ(gun->Zooming, c.scope);
    EXPECT_EQ(rig.scopeOverlay->activeSelf(), c.scope);
  }
  EXPECT_FLOAT_EQ(rig.zoomSlider->maxValue(), 3.0f) << "one slider step per zoom step";
}

TEST_F(InputTest, SliderChangeStepsTheZoomOneAtATime) {
  gun->IndexZoom = 1;
  rig.zoomSlider->setValueWithoutNotify(2.7f);
  rig.input->valuchna();
  EXPECT_EQ(gun->IndexZoom, 2);
  rig.zoomSlider->setValueWithoutNotify(0.4f);
  rig.input->valuchna();
  EXPECT_EQ(gun->IndexZoom, 1);
}

// The scope button and the slider are one control: the button moves the slider, so the scope it
// raises is still up a frame later (the slider is read every frame), and it comes back to the step
// the slider was lowered from.
TEST_F(InputTest, ScopeButtonRaisesAndLowersTheScopeThroughTheSlider) {
  rig.input->ToggleZoomBtn();
  frames(2);
  EXPECT_TRUE(gun->Zooming);
  EXPECT_EQ(gun->IndexZoom, 1);
  EXPECT_EQ(slider(), 1.0f);
  EXPECT_TRUE(rig.scopeOverlay->activeSelf());

  rig.zoomSlider->setValue(3.0f);  // dragged to step 3
  rig.input->ToggleZoomBtn();
  frames(2);
  EXPECT_FALSE(gun->Zooming);
  EXPECT_EQ(slider(), 0.0f);
  EXPECT_FALSE(rig.scopeOverlay->activeSelf());
  EXPECT_TRUE(rig.zoomSlider->go().activeSelf()) << "the slider stays, so a drag can raise the scope too";

  // "Fire2" (the touch controls' Scope button, the right mouse button) does the same.
  w().input().pulseButton("Fire2");
  frames(2);
  EXPECT_TRUE(gun->Zooming);
  EXPECT_EQ(gun->IndexZoom, 3) << "back to the step it was lowered from";
}

TEST_F(InputTest, AimingCrosshairShowsOnFleshOnlyAndSkyKeepsTheLast) {
  // A wall straight ahead of the camera, 20 units out.
  auto wall = w().createObject("Wall");
  wall->setPosition(rig.camera->go().position() + engine::Vec3{0, 0, 20});
  wall->addComponent<engine::BoxCollider>()->setSize({4, 4, 1});
  struct Case {
    const char* tag;
    bool present;
    const GunPicture* expected;
  };
  const Case cases[] = {{"Flesh", true, &gun->AimingCrosshair},
                        {"Untagged", true, &gun->tempCrosshair},
                        {"Flesh", true, &gun->AimingCrosshair},
                        {"Flesh", false, &gun->AimingCrosshair}};  // sky: the last one stays
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tag << (c.present ? " ahead" : " gone"));
    wall->setTag(c.tag);
    wall->setActive(c.present);
    frames(2);
    EXPECT_EQ(gun->CrosshairImg, *c.expected);
  }
}

TEST_F(InputTest, RifleWithoutAimingCrosshairStillTakesInputWhileAimingAtAWall) {
  auto wall = w().createObject("Wall");
  wall->setPosition(rig.camera->go().position() + engine::Vec3{0, 0, 20});
  wall->addComponent<engine::BoxCollider>()->setSize({4, 4, 1});
  gun->AimingCrosshair = {};
  frames(1);
  settle();
  gun->AmmoIn = 3;
  press("Fire1");
  EXPECT_EQ(fired(), 1);
  EXPECT_EQ(gun->CrosshairImg, gun->tempCrosshair);
}

TEST_F(InputTest, HoldingFireSpendsTheCampaignAllowanceThenShowsTheNotice) {
  settle();
  rig.input->GiveBullets(15);
  EXPECT_EQ(rig.ammoText->text(), "15");
  hold("Fire1");
  double firstEmpty = -1;
  while (w().time().time < 30 && firstEmpty < 0) {
    rig.zoomSlider->setValueWithoutNotify(2.0f);
    frames(1);
    // Every frame's fire request drops the scope, fired or not.
    ASSERT_EQ(slider(), 0.0f);
    if (gun->AmmoIn == 0) firstEmpty = w().time().time;
    if (gun->AmmoIn > 0) EXPECT_FALSE(notice->activeSelf()) << "shown only once the rounds run out";
  }
  EXPECT_EQ(fired(), 15);
  EXPECT_EQ(rig.ammoText->text(), "0");
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_TRUE(game->FirstFire);
  hold("Fire1", false);

  notice->setActive(false);
  rig.input->GiveBullets(15);
  EXPECT_EQ(gun->AmmoIn, 15);
  EXPECT_EQ(rig.ammoText->text(), "15");
}

TEST_F(InputTest, WithoutNetworkFireOnlyMarksTheFirstShot) {
  settle();
  gun->AmmoIn = 5;
  device().reachable = false;
  press("Fire1");
  press("LeftControl");
  EXPECT_TRUE(game->FirstFire);
  EXPECT_EQ(fired(), 0);
  EXPECT_EQ(gun->AmmoIn, 5);
  EXPECT_EQ(w().log().count("nointernet"), 2);

  device().reachable = true;
  frames(1);  // let go of the key, so that the next press is a new one
  press("LeftControl");
  EXPECT_EQ(fired(), 1);
}

TEST_F(InputTest, KeysReloadAndNudgeTheAim) {
  const std::pair<const char*, engine::Vec2> nudges[] = {
      {"Z", {0, -1}}, {"X", {0, 1}}, {"C", {-1, 0}}, {"V", {1, 0}}};
  for (auto [key, delta] : nudges) {
    const engine::Vec2 before = gun->Offset;
    press(key);
    EXPECT_EQ(gun->Offset, before + delta) << key;
  }
  gun->Clip = 12;
  press("R");
  EXPECT_EQ(gun->Clip, 0);
  EXPECT_NE(gun->gunState, Gun::kReady);
}

TEST_F(InputTest, LookMoveJumpAndBreathReachTheController) {
  auto motor = rig.root->getComponent<kit::FirstPersonController>();
  w().input().setAxis("Mouse X", 0.5f);
  w().input().setAxis("Vertical", 1.0f);
  hold("Jump");
  hold("LeftShift");
  frames(1);
  EXPECT_EQ(motor->lookDirection, (engine::Vec2{0.5f, 0.0f}));
  EXPECT_EQ(motor->moveInput(), (engine::Vec3{0, 0, 1}));
  EXPECT_TRUE(motor->jump);
  EXPECT_FLOAT_EQ(motor->boostMultiplier, 1.7f);
  EXPECT_FLOAT_EQ(motor->breathTarget, 0.0f);
  hold("LeftShift", false);
  frames(1);
  EXPECT_FLOAT_EQ(motor->breathTarget, 1.0f);
  EXPECT_FLOAT_EQ(motor->boostMultiplier, 1.7f) << "the boost is never set back";
}

}  // namespace
