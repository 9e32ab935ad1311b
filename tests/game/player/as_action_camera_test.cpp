// The action camera: time-scale easing and its end in real time, the pause winning over it, the
// camera switch and its restore, and which targets the follow preset frames.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/damage_manager.h"
#include "game/combat/hit_body.h"
#include "game/core/gameplay_test_scene.h"
#include "game/player/as_action_camera.h"
#include "kit/kit_registry.h"

namespace {

using engine::Ref;

// Runs the action camera with a single follow preset and watches three things: the time scale,
// which camera is enabled, and which targets qualify. SetUp leaves the game held at the briefing,
// so tests about running time call play() first. Slow motion and the camera switch are separate
// requests with their own durations, measured in real seconds. The preset joins them over a
// bullet's life, from Shoot through detection to the bullet's end.
class ActionCamera : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    enter(ModeSelection::Campaign, 1);  // held at the briefing: paused, time scale 0
    playerCam = w().createObject("PlayerCamera")->addComponent<engine::Camera>();
    auto o = w().createObject("ActionCamera");
    o->addComponent<engine::Camera>();
    cam = o->addComponent<AS_ActionCamera>();
    // With random choice off, GetPresets goes by the fixed index, and the list holds just one
    // preset to find.
    cam->RandomIndex = false;
    auto p = w().createObject("AP_BulletFollowPreset", o);
    preset = p->addComponent<AP_BulletFollowPreset>();
    cam->ActionPresets.push_back(preset);
    // One frame lets the camera and preset start up, which registers the camera and links the
    // preset to it.
    frames(1);
  }
  void play() {
    gp().IsPause = false;
    w().time().timeScale = 1.0f;
  }
  Ref<engine::Camera> playerCam;
  Ref<AS_ActionCamera> cam;
  Ref<AP_BulletFollowPreset> preset;
};

TEST_F(ActionCamera, RegistersAndHandsOutItsPreset) {
  EXPECT_EQ(kit::KitRegistry::actionCamera<AS_ActionCamera>().get(), cam.get());
  EXPECT_EQ(cam->GetPresets().get(), preset.get());
  EXPECT_EQ(preset->camera.get(), cam.get());
  EXPECT_FALSE(cam->MainCamera->enabled()) << "its own camera waits for an action";
}

TEST_F(ActionCamera, EasesHalfTheRemainingDifferencePerFrame) {
  play();
  // Each frame covers half the way to the target: from 1 towards 0.1 gives 0.55, then 0.325, then
  // 0.2125.
  cam->Slowmotion(0.1f, 5.0f);
  std::vector<float> seen;
  for (int i = 0; i < 3; ++i) {
    frames(1);
    seen.push_back(w().time().timeScale);
  }
  EXPECT_NEAR(seen[0], 0.55f, 1e-5f);
  EXPECT_NEAR(seen[1], 0.325f, 1e-5f);
  EXPECT_NEAR(seen[2], 0.2125f, 1e-5f);
  // Scaling the physics step along with time keeps the number of physics steps per real second the
  // same during slow motion.
  EXPECT_NEAR(w().time().fixedDeltaTime, AS_ActionCamera::initialFixedTimeStep * 0.2125f, 1e-6f)
      << "the physics step follows the time scale";
}

TEST_F(ActionCamera, SlowMotionEndsAfterItsRealSecondsThoughGameTimeRunsSlower) {
  play();
  // Unlike Slowmotion, this sets the scale at once, without easing down.
  cam->SlowmotionNow(0.1f, 3.0f);
  const double gameStart = w().time().time;
  seconds(2.9);
  EXPECT_NEAR(w().time().timeScale, 0.1f, 1e-3f);
  // 2.9 real seconds at a tenth of normal speed are about 0.29 seconds of game time; a duration
  // counted in game time would last ten times too long.
  EXPECT_LT(w().time().time - gameStart, 0.5) << "game time crawls meanwhile";
  seconds(0.3);
  EXPECT_FALSE(cam->timeSetByASK);
  EXPECT_FLOAT_EQ(cam->timeScaleTarget, 1.0f);
  // The end only changes the target to 1; the scale itself climbs back over the following frames.
  EXPECT_GT(w().time().timeScale, 0.1f);
  frames(30);
  EXPECT_NEAR(w().time().timeScale, 1.0f, 1e-4f) << "eased back to normal time";
  EXPECT_NEAR(w().time().fixedDeltaTime, AS_ActionCamera::initialFixedTimeStep, 1e-6f);
}

TEST_F(ActionCamera, LeavesTheTimeScaleToThePauseAndToTheBriefing) {
  // At the briefing nothing of its own runs: the hold at 0 stays.
  frames(10);
  EXPECT_EQ(w().time().timeScale, 0.0f);
  play();
  cam->Slowmotion(0.2f, 3.0f);
  frames(1);
  const float slowed = w().time().timeScale;
  gp().PauseButtonClick();
  ASSERT_TRUE(gp().IsPause);
  ASSERT_EQ(w().time().timeScale, 0.0f);
  frames(20);
  EXPECT_EQ(w().time().timeScale, 0.0f) << "paused: the camera does not ease";
  EXPECT_GT(w().time().fixedDeltaTime, 0.0f) << "the physics step is never set to 0";
  gp().Resume();
  frames(1);
  // The slow motion outlives the pause, so resuming does not bring back full speed while it still
  // runs.
  EXPECT_LT(w().time().timeScale, 1.0f);
  // One frame of easing from 1 towards 0.2 gives 0.6, so the pause came in the middle of the
  // easing.
  EXPECT_GT(slowed, 0.2f);
}

TEST_F(ActionCamera, ActionSwitchesThePlayerCameraOffAndBackAfterItsDuration) {
  play();
  ASSERT_TRUE(playerCam->enabled());
  cam->ActionBullet(2.0f);
  EXPECT_TRUE(cam->MainCamera->enabled());
  EXPECT_FALSE(playerCam->enabled());
  playerCam->setEnabled(true);  // someone turns it on during the action: switched off again
  frames(1);
  EXPECT_FALSE(playerCam->enabled());
  // With the frame above, this stays just under the two seconds; the next wait goes past them.
  seconds(1.9);
  EXPECT_TRUE(cam->cameraTemp);
  seconds(0.2);
  EXPECT_FALSE(cam->cameraTemp);
  EXPECT_TRUE(playerCam->enabled());
  EXPECT_FALSE(cam->MainCamera->enabled());
}

TEST_F(ActionCamera, ActionEndsWithoutRestoreWhenTheCameraCountChanged) {
  play();
  cam->ActionBullet(1.0f);
  // The camera states were remembered when the action began, so this one has no entry among them.
  // The action still ends on time, but nothing is restored and the player's camera stays off.
  w().createObject("LateCamera")->addComponent<engine::Camera>();
  seconds(1.1);
  EXPECT_FALSE(cam->cameraTemp);
  EXPECT_FALSE(playerCam->enabled()) << "remembered states no longer match the cameras";
}

struct FollowCase {
  const char* label;
  const char* tag;
  int prisoners, boats;
  // followed is the answer while the bullet is on its way, followedOnHit the one at the impact; of
  // the cases below only "Hunt" differs between them.
  bool followed, followedOnHit;
};

class FollowRule : public ActionCamera, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowRule, FramesOnlyTheTargetsWorthIt) {
  const FollowCase& c = GetParam();
  // Prisoners qualify from a count of 7, with 6 as the last refused value; a boatman needs at
  // least one boat.
  gp().prisonerCount = c.prisoners;
  gp().BoatCount = c.boats;
  auto root = w().createObject("Body");
  root->setTag(c.tag);
  auto head = w().createObject("Head", root);
  head->setTag("Flesh");  // receivers are the hit zones; the kind is the body's
  // The head is passed in, not the root, so the answer depends on finding the body's tag above it.
  EXPECT_EQ(AP_BulletFollowPreset::Eligible(*head, false), c.followed);
  EXPECT_EQ(AP_BulletFollowPreset::Eligible(*head, true), c.followedOnHit);
}

INSTANTIATE_TEST_SUITE_P(, FollowRule,
                         ::testing::Values(FollowCase{"Enemy", "Enemy", 0, 0, true, true},
                                           FollowCase{"HuntNotOnHit", "Hunt", 0, 0, true, false},
                                           FollowCase{"SixPrisonersNot", "prisoner", 6, 0, false, false},
                                           FollowCase{"SevenPrisoners", "prisoner", 7, 0, true, true},
                                           FollowCase{"BoatmanWithoutBoat", "boatman", 0, 0, false, false},
                                           FollowCase{"BoatmanWithABoat", "boatman", 0, 1, true, true},
                                           FollowCase{"Civilian", "civilian", 9, 9, false, false}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(ActionCamera, DetectedTargetSlowsTimeAndABulletLostWithoutAHitEndsTheAction) {
  play();
  auto bulletObject = w().createObject("Bullet");
  bulletObject->setPosition({0, 1, 0});
  auto bullet = bulletObject->addComponent<AS_Bullet>();
  auto target = w().createObject("Soldier");
  target->setTag("Enemy");
  target->setPosition({0, 1, 100});
  frames(1);
  preset->Shoot(*bullet);
  EXPECT_EQ(cam->ObjectLookAt.get(), bulletObject.get());
  EXPECT_EQ(cam->CurrentBullet.get(), bulletObject.get());
  preset->FirstDetected(*bullet, *target);
  // No frame has run since the detection, so this value was set directly and not eased.
  EXPECT_FLOAT_EQ(w().time().timeScale, 0.5f) << "set at once";
  EXPECT_TRUE(cam->Detected);
  EXPECT_TRUE(preset->detected);
  EXPECT_FALSE(playerCam->enabled());
  // The bullet is destroyed without a hit: the action ends and time eases back to 1.
  preset->OnBulletDestroy(*bullet);
  EXPECT_FALSE(cam->cameraTemp);
  EXPECT_TRUE(playerCam->enabled());
  // Halving the remaining 0.5 twenty times leaves less than a millionth.
  frames(20);
  EXPECT_FLOAT_EQ(w().time().timeScale, 1.0f);
}

}  // namespace
