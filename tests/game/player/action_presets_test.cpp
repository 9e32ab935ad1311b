// The action camera's presets: which one a bullet gets, and what each does to time and to the view
// over a shot (shot, detection on the way, hit), measured in real seconds.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/camera.h"
#include "game/combat/damage_manager.h"
#include "game/combat/hit_body.h"
#include "game/core/gameplay_test_scene.h"
#include "game/player/action_presets.h"

namespace {

using engine::Ref;

class Presets : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    enter(ModeSelection::Campaign, 1);
    playerCam = w().createObject("PlayerCamera")->addComponent<engine::Camera>();
    auto o = w().createObject("ActionCamera");
    o->addComponent<engine::Camera>();
    cam = o->addComponent<AS_ActionCamera>();
    add<AP_BulletFollowPreset>("AP_BulletFollowPreset");
    add<AP_FastHitPreset>("AP_FastHitPreset");
    add<AP_HitSlowPreset>("AP_HitSlowPreset");
    add<AP_SlowHitPreset>("AP_SlowHitPreset");
    add<AP_SlowMotionPreset>("AP_SlowMotionPreset");
    // The bullet is only a moving object here: its own flight would ask the camera for a preset.
    auto b = w().createObject("Bullet");
    b->setPosition({0, 1, 0});
    bullet = b->addComponent<AS_Bullet>();
    bullet->setEnabled(false);
    target = w().createObject("Soldier");
    target->setTag("Enemy");
    target->setPosition({0, 1, 100});
    frames(1);
    gp().IsPause = false;
    w().time().timeScale = 1.0f;
  }
  template <class P>
  void add(const char* name) {
    cam->ActionPresets.push_back(w().createObject(name, cam->gameObject())->addComponent<P>());
  }
  Ref<ActionPreset> preset(const std::string& name) {
    for (std::size_t i = 0; i < cam->ActionPresets.size(); ++i)
      if (cam->ActionPresets[i]->go().name() == name) return cam->ActionPresets[i];
    return {};
  }
  Ref<engine::Camera> playerCam;
  Ref<AS_ActionCamera> cam;
  Ref<AS_Bullet> bullet;
  Ref<engine::GameObject> target;
};

TEST_F(Presets, OnePerBulletFromTheListOrTheFixedIndex) {
  std::set<std::string> drawn;
  for (int i = 0; i < 200; ++i) drawn.insert(cam->GetPresets()->go().name());
  EXPECT_EQ(drawn.size(), cam->ActionPresets.size()) << "a random draw reaches every preset";

  cam->RandomIndex = false;
  cam->PresetIndex = 3;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cam->GetPresets()->go().name(), "AP_SlowHitPreset");
  EXPECT_EQ(cam->lastPreset(), "AP_SlowHitPreset") << "the report names the preset in use";

  cam->PresetIndex = 7;  // out of the list: drawn at random instead
  drawn.clear();
  for (int i = 0; i < 200; ++i) drawn.insert(cam->GetPresets()->go().name());
  EXPECT_EQ(drawn.size(), cam->ActionPresets.size());

  cam->ActionPresets.clear();
  EXPECT_FALSE(cam->GetPresets());
  EXPECT_EQ(cam->lastPreset(), "");
}

// A shot that detects its target on the way (when `detect`) and then hits it. Time scales: what the
// game runs at straight after the detection and after the hit (set at once, or still 1 while the
// camera only eases towards its target); `view`: whether the action camera holds the view then.
struct ShotCase {
  const char* preset;
  bool detect;
  float scaleAfterDetect;
  bool viewAfterDetect;
  float scaleAfterHit;
  bool viewAfterHit;
  double slowEndsAfter;  // real seconds after the hit until the camera hands time back
  double viewEndsAfter;  // real seconds after the hit until the player's view is back (0: at once)
};

class Shot : public Presets, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(Shot, SlowsTimeAndTakesTheViewForItsRealSeconds) {
  const ShotCase& c = GetParam();
  auto p = preset(c.preset);
  ASSERT_TRUE(p);
  p->Shoot(*bullet);
  EXPECT_EQ(cam->CurrentBullet.get(), bullet->gameObject().get());
  if (c.detect) {
    p->FirstDetected(*bullet, *target);
    p->TargetDetected(*bullet, *target);
    EXPECT_TRUE(cam->Detected);
    EXPECT_EQ(cam->TargetShouldHit.get(), target.get());
    EXPECT_NEAR(w().time().timeScale, c.scaleAfterDetect, 1e-6f);
    EXPECT_EQ(cam->cameraTemp, c.viewAfterDetect);
    EXPECT_EQ(playerCam->enabled(), !c.viewAfterDetect);
  }
  const engine::Vec3 point{0, 1.5f, 99.5f};
  p->TargetHitedBy(*bullet, *target, point);
  EXPECT_TRUE(cam->HitTarget);
  EXPECT_EQ(cam->PositionHit, point);
  EXPECT_NEAR(w().time().timeScale, c.scaleAfterHit, 1e-6f);
  EXPECT_EQ(cam->cameraTemp, c.viewAfterHit);

  const double step = 1.0 / 60.0;
  seconds(c.slowEndsAfter - 2 * step);
  EXPECT_TRUE(cam->timeSetByASK) << "slow motion still running";
  EXPECT_LT(w().time().timeScale, 1.0f);
  seconds(3 * step);
  EXPECT_FALSE(cam->timeSetByASK) << "ended on the wall clock";
  seconds(std::max(0.0, c.viewEndsAfter - c.slowEndsAfter) + 0.1);
  frames(30);
  EXPECT_FLOAT_EQ(w().time().timeScale, 1.0f) << "normal time again";
  EXPECT_FALSE(cam->cameraTemp);
  EXPECT_TRUE(playerCam->enabled()) << "the player's view is given back";
}

INSTANTIATE_TEST_SUITE_P(
    , Shot,
    ::testing::Values(
        // Fast hit: the player keeps the view; a tenth of normal time for a second at the hit.
        ShotCase{"AP_FastHitPreset", true, 1.0f, false, 0.1f, false, 1.0, 0.0},
        // Hit slow: cut to the impact at 3 % for a second, shown for two.
        ShotCase{"AP_HitSlowPreset", false, 1.0f, false, 0.03f, true, 1.0, 2.0},
        // Slow hit: framed as the bullet closes in at 2 % for three seconds; held three after the hit.
        ShotCase{"AP_SlowHitPreset", true, 0.02f, true, 0.02f, true, 3.0, 3.0},
        // Slow hit with no framing on the way: 3 % for two seconds from the hit, shown for three.
        ShotCase{"AP_SlowHitPreset", false, 1.0f, false, 0.03f, true, 2.0, 3.0},
        // Slow motion: rides beside the bullet, easing towards a tenth; the hit gives the view back.
        ShotCase{"AP_SlowMotionPreset", true, 1.0f, true, 1.0f, false, 1.0, 0.0}),
    [](const auto& c) {
      return std::string(c.param.preset).substr(3) + (c.param.detect ? "Detected" : "Undetected");
    });

TEST_F(Presets, SlowMotionRidesBesideTheBulletAndEasesTime) {
  auto p = preset("AP_SlowMotionPreset");
  p->Shoot(*bullet);
  p->FirstDetected(*bullet, *target);
  EXPECT_EQ(cam->ObjectLookAt.get(), bullet->gameObject().get());
  const auto& b = bullet->go();
  EXPECT_LT((cam->go().position() - (b.position() + b.right() - b.forward() * 2.0f)).length(), 1e-4f);
  frames(2);
  EXPECT_NEAR(w().time().timeScale, 0.325f, 1e-5f) << "eased, half the way per frame";
}

TEST_F(Presets, PauseWinsOverEveryPresetsSlowMotion) {
  for (const char* name : {"AP_FastHitPreset", "AP_HitSlowPreset", "AP_SlowHitPreset"}) {
    SCOPED_TRACE(name);
    gp().PauseButtonClick();
    ASSERT_EQ(w().time().timeScale, 0.0f);
    auto p = preset(name);
    p->Shoot(*bullet);
    p->TargetHitedBy(*bullet, *target, target->position());
    frames(10);
    EXPECT_EQ(w().time().timeScale, 0.0f) << "neither set at once nor eased while paused";
    gp().Resume();
    seconds(4.0);
    EXPECT_FLOAT_EQ(w().time().timeScale, 1.0f);
    EXPECT_FALSE(cam->cameraTemp);
  }
}

TEST_F(Presets, ABulletLostWithoutAHitEndsTheAction) {
  auto p = preset("AP_SlowHitPreset");
  p->Shoot(*bullet);
  p->TargetDetected(*bullet, *target);
  ASSERT_TRUE(cam->cameraTemp);
  p->OnBulletDestroy(*bullet);
  EXPECT_FALSE(cam->cameraTemp);
  EXPECT_TRUE(playerCam->enabled());
  frames(20);
  EXPECT_FLOAT_EQ(w().time().timeScale, 1.0f);
}

}  // namespace
