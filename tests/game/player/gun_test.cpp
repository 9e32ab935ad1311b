/*
 * Steps the Gun component through ready, cooldown, bolt and reload, and checks how shots,
 * ammunition, zoom, crosshair, sound and sway follow. The tests write its public fields to set up
 * a situation, call a method such as Shoot or Reload, and advance the world so that timed states
 * can run out. Rounds move from AmmoPack to Clip at a reload, from Clip to AmmoIn in a bolt cycle,
 * and out of AmmoIn with a shot. On the shared rig the slider is read every frame, so zoom that
 * must last is set there.
 */
#include <cmath>
#include <set>

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/rigidbody.h"
#include "game/progression/singlton_class.h"
#include "rifle_rig.h"

namespace {

using rifle_test::RifleRig;

class GunTest : public RifleRig {};

TEST_F(GunTest, FireIsRefusedBeforeTheRateAndOutsideReadyYetAlwaysDropsTheScope) {
  settle();
  gun->AmmoIn = 5;
  gun->Shoot();
  ASSERT_EQ(fired(), 1);

  struct Case {
    const char* what;
    int state;
  };
  // The first row must stay first: no time has passed since the accepted shot, so the fire rate
  // refuses it although the state is ready.
  const Case cases[] = {{"within the fire rate", Gun::kReady},
                        {"cooling down", Gun::kCooldown},
                        {"bolt cycling", Gun::kBolt},
                        {"reload requested", Gun::kReloadRequested},
                        {"reloading", Gun::kReloading}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.state != Gun::kReady) seconds(0.3);  // past the fire rate: only the state refuses
    // Written after the wait, because the rifle's own frames would move the state on.
    gun->gunState = c.state;
    rig.zoomSlider->setValue(2.5f);
    const int ammo = gun->AmmoIn;
    gun->Shoot();
    EXPECT_EQ(fired(), 1);
    EXPECT_EQ(gun->AmmoIn, ammo);
    EXPECT_EQ(slider(), 0.0f);
  }
}

TEST_F(GunTest, ShotLeavesTheCameraCentreAlongItsForwardWithTheOffsetAndLivesItsLifetime) {
  settle();
  gun->AmmoIn = 3;
  // The offsets add up to (3, -2). Each unit turns the shot by a thousandth of its forward part,
  // which gives the slopes 0.003 and -0.002 checked below.
  gun->OffsetAdjust({3, 0});
  gun->OffsetAdjust({0, -2});
  gun->LifeTimeBullet = 1.0f;
  gun->Shoot();
  ASSERT_EQ(fired(), 1);
  auto bullet = w().find(std::string("Bullet") + std::string(engine::kCopySuffix));
  ASSERT_TRUE(bullet);
  const auto& eye = rig.camera->go();
  EXPECT_LT(engine::distance(bullet->position(), eye.position()), 0.5f);
  const engine::Vec3 local = eye.inverseTransformDirection(bullet->forward());
  EXPECT_NEAR(local.x / local.z, 0.003f, 1e-4f);
  EXPECT_NEAR(local.y / local.z, -0.002f, 1e-4f);
  EXPECT_EQ(gun->liveBullets(), 1);
  EXPECT_FLOAT_EQ(rig.root->getComponent<kit::FirstPersonController>()->viewKick, gun->KickPower);
  seconds(1.1);
  EXPECT_FALSE(bullet);
  EXPECT_EQ(gun->liveBullets(), 0);
}

TEST_F(GunTest, SpreadComponentsRunFromMinusSpreadToSpreadMinusOne) {
  settle();
  gun->Spread = 2;
  // One round throws 200 bullets, and fired() counts bullets. With Spread 2 each axis can take -2,
  // -1, 0 or 1, and 200 draws make it all but certain that each value turns up.
  gun->BulletNum = 200;
  gun->AmmoIn = 1;
  gun->Shoot();
  ASSERT_EQ(fired(), 200);
  const auto& eye = rig.camera->go();
  std::set<int> xs, ys;
  for (const auto& o : w().objects()) {
    if (o->destroyed() || o->name() != std::string("Bullet") + std::string(engine::kCopySuffix)) continue;
    const engine::Vec3 d = eye.inverseTransformDirection(o->forward());
    // The forward component carries r3 too; within ±0.2 % it does not change the rounding.
    xs.insert(static_cast<int>(std::lround(d.x / d.z * 1000.0f)));
    ys.insert(static_cast<int>(std::lround(d.y / d.z * 1000.0f)));
  }
  EXPECT_EQ(xs, (std::set<int>{-2, -1, 0, 1}));
  EXPECT_EQ(ys, (std::set<int>{-2, -1, 0, 1}));
}

// Fires through the rifle alone, as often as it accepts, until `until` returns true or the time
// runs out. Returns the clock times of the shots.
template <class F>
std::vector<double> fireUntil(RifleRig& t, engine::World& w, F until, double limitSeconds) {
  std::vector<double> shots;
  const double end = w.time().time + limitSeconds;
  // The condition is tested before each attempt, so no further shot follows once it holds. A shot
  // is recognised by the counter rising during the call, and its time is taken before the clock
  // advances.
  while (w.time().time < end && !until()) {
    const int before = t.gun->shotsFired;
    t.gun->Shoot();
    if (t.gun->shotsFired > before) shots.push_back(w.time().time);
    w.advanceFrames(1);
  }
  return shots;
}

TEST_F(GunTest, CampaignAllowanceFiresWithCooldownsOnlyThenOneBoltCycle) {
  settle();
  rig.input->GiveBullets(15);
  auto shots = fireUntil(*this, w(), [&] { return fired() == 15; }, 30.0);
  ASSERT_EQ(shots.size(), 15u);
  for (std::size_t i = 1; i < shots.size(); ++i) {
    EXPECT_GT(shots[i] - shots[i - 1], gun->FireRate);
    EXPECT_GE(shots[i] - shots[i - 1], gun->CooldownTime - 1e-6);
  }
  EXPECT_EQ(gun->Clip, 30) << "no bolt cycle while the allowance lasts";
  EXPECT_EQ(gun->AmmoIn, 0);

  // Nothing more is fired; after the cooldown the bolt cycles once and chambers a round.
  seconds(0.9);
  // The round leaves the magazine when the bolt cycle begins, so Clip is already 29 while the bolt
  // is moving; AmmoIn is checked once the cycle has ended.
  EXPECT_EQ(gun->gunState, Gun::kBolt);
  EXPECT_EQ(gun->Clip, 29);
  seconds(2.0);
  EXPECT_EQ(gun->gunState, Gun::kReady);
  EXPECT_EQ(gun->AmmoIn, 1);
  EXPECT_EQ(gun->Clip, 29);
  EXPECT_EQ(fired(), 15);
}

TEST_F(GunTest, ReloadRefillsFromAFiniteReserve) {
  struct Case {
    // A magazine of 7 with 90 in reserve drops the 7 and draws 30, leaving 60; with 12 in reserve
    // it holds 12 and the reserve is empty.
    int clip, pack;
    bool infinite;
    int clipAfter, packAfter;
  };
  // 7 left in the magazine are given up; a short reserve fills what it can; an infinite one is
  // never touched.
  const Case cases[] = {{7, 90, false, 30, 60}, {7, 12, false, 12, 0}, {7, 90, true, 30, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "clip " << c.clip << " reserve " << c.pack);
    gun->gunState = Gun::kReady;
    gun->Clip = c.clip;
    gun->AmmoPack = c.pack;
    gun->InfinityAmmo = c.infinite;
    gun->AmmoIn = 4;
    gun->Reload();
    EXPECT_EQ(gun->gunState, Gun::kReloadRequested);
    EXPECT_EQ(gun->AmmoIn, 0) << "the allowance is lost with the magazine";
    frames(2);
    EXPECT_EQ(gun->gunState, Gun::kReloading);
    seconds(3.0);
    // The reload ends, then the bolt chambers a round from the new magazine.
    seconds(1.5);
    EXPECT_EQ(gun->gunState, Gun::kReady);
    EXPECT_EQ(gun->Clip, c.clipAfter - 1);
    EXPECT_EQ(gun->AmmoPack, c.packAfter);
    EXPECT_EQ(gun->AmmoIn, 1);
  }
}

TEST_F(GunTest, EmptyRifleWithoutReserveRefusesTheReloadAndStaysEmpty) {
  gun->Clip = 0;
  gun->AmmoPack = 0;
  gun->AmmoIn = 0;
  gun->gunState = Gun::kReloadRequested;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    // Refused back to ready, which asks again: it never starts reloading.
    ASSERT_TRUE(gun->gunState == Gun::kReady || gun->gunState == Gun::kReloadRequested) << gun->gunState;
  }
  EXPECT_EQ(gun->Clip, 0);
  EXPECT_EQ(gun->AmmoIn, 0);
  EXPECT_EQ(engine::AudioSystem::of(w()).count(gun->SoundReloadStart), 0);
  // A request outside the ready state is ignored.
  gun->gunState = Gun::kCooldown;
  gun->Clip = 3;
  gun->Reload();
  EXPECT_EQ(gun->Clip, 3);
  EXPECT_EQ(gun->gunState, Gun::kCooldown);
}

TEST_F(GunTest, ZoomStepsStopAtTheEndsAndToggleWraps) {
  const int last = static_cast<int>(gun->ZoomFOVLists.size()) - 1;
  struct Case {
    int from, step, to;
  };
  // The sign of the step decides, not its size: a positive one goes up by one, and zero or less
  // goes down by one. So 1 by 5 gives 2, and 2 by 0 gives 1, while both ends hold.
  const Case deltas[] = {{last, 1, last}, {0, 0, 0}, {0, -3, 0}, {1, 5, 2}, {2, 0, 1}};
  for (const auto& c : deltas) {
    gun->IndexZoom = c.from;
    gun->ZoomDelta(c.step);
    EXPECT_EQ(gun->IndexZoom, c.to) << "from " << c.from << " by " << c.step;
  }
  gun->IndexZoom = last - 1;
  gun->Zooming = false;
  gun->ZoomToggle();
  EXPECT_EQ(gun->IndexZoom, last);
  EXPECT_TRUE(gun->Zooming);
  gun->ZoomToggle();
  EXPECT_EQ(gun->IndexZoom, 0);
  EXPECT_FALSE(gun->Zooming);

  gun->Active = false;
  gun->ZoomDelta(1);
  EXPECT_EQ(gun->IndexZoom, 0) << "a rifle put away ignores zoom steps";
}

TEST_F(GunTest, FieldOfViewEasesByATenthPerFrame) {
  // Each frame closes a tenth of the gap to the target: from 20 towards 60 gives 24, then from 24
  // towards 30 gives 24.6.
  rig.camera->fieldOfView = 20.0f;
  frames(1);
  EXPECT_NEAR(rig.camera->fieldOfView, 24.0f, 1e-3f);  // towards the unzoomed 60

  rig.zoomSlider->setValue(1.5f);  // step 1: 30 degrees
  frames(1);
  EXPECT_NEAR(rig.camera->fieldOfView, 24.0f + (30.0f - 24.0f) / 10.0f, 1e-3f);
  frames(1);
  // The sensitivity follows the zoom step's 30 degrees, not the eased field of view, which is
  // still near 25.
  EXPECT_NEAR(gun->MouseSensitiveZoom, gun->MouseSensitive * 0.016f * 30.0f, 1e-5f);
  auto motor = rig.root->getComponent<kit::FirstPersonController>();
  EXPECT_FLOAT_EQ(motor->sensitivityX, gun->MouseSensitiveZoom);
  EXPECT_TRUE(motor->aimWobble);
  EXPECT_FALSE(motor->rifleViewVisible()) << "the rifle model hides behind the scope";
}

TEST_F(GunTest, CrosshairIsDrawnCentredOnlyWhileAllowedAndNotZoomed) {
  auto crosshairs = [&] {
    int n = 0;
    for (const auto& c : w().gui().commands())
      if (c.texture == gun->CrosshairImg.texture) {
        ++n;
        const auto s = w().gui().screenSize;
        EXPECT_FLOAT_EQ(c.rect.x, s.x * 0.5f - gun->CrosshairImg.size.x * 0.5f);
        EXPECT_FLOAT_EQ(c.rect.y, s.y * 0.5f - gun->CrosshairImg.size.y * 0.5f);
        EXPECT_FLOAT_EQ(c.tint.a, 0.8f);
      }
    return n;
  };
  rig.input->showCrosshair = true;
  frames(1);
  EXPECT_EQ(crosshairs(), 1);
  rig.zoomSlider->setValue(2.0f);
  frames(1);
  EXPECT_EQ(crosshairs(), 0);
  // The slider goes back to 0 first, so that the flag alone can be what hides the crosshair.
  rig.zoomSlider->setValue(0.0f);
  rig.input->showCrosshair = false;
  frames(1);
  EXPECT_EQ(crosshairs(), 0);
}

TEST_F(GunTest, SoundPitchFollowsTheTimeScaleDownToAHalf) {
  auto source = gun->getComponent<engine::AudioSource>();
  ASSERT_TRUE(source);
  // The pitch is the time scale with a floor of 0.5: 0.7 passes through, while 0.3 and even a
  // stopped clock give 0.5.
  const std::pair<float, float> cases[] = {{1.0f, 1.0f}, {0.7f, 0.7f}, {0.3f, 0.5f}, {0.0f, 0.5f}};
  for (auto [scale, pitch] : cases) {
    w().time().timeScale = scale;
    frames(1);
    EXPECT_FLOAT_EQ(source->pitch, pitch) << "time scale " << scale;
  }
}

TEST_F(GunTest, SwayBringsTheRifleBackUpToItsRestPose) {
  const engine::Vec3 rest = gun->positionTemp;
  // The rifle starts about one unit below its rest height and is brought up over the following
  // frames. Afterwards a sway of at most 0.05 × 0.3 = 0.015 fits within the 0.02 allowed.
  EXPECT_NEAR(gun->go().localPosition().y, rest.y - 1.0f, 0.05f);
  seconds(3.0);
  // Standing still: an amplitude of 0.05 × 0.3 at most.
  EXPECT_LT(engine::distance(gun->go().localPosition(), rest), 0.02f);
}

TEST(GunScope, ShowsTheModelOfTheRiflesZoomUpgrades) {
  struct Case {
    int rifle, count, shown;
  };
  // Rifle 3 reads its own entry, not rifle 0's; counts past the models show the last one.
  const Case cases[] = {{0, 0, 0}, {0, 2, 2}, {3, 4, 4}, {3, 9, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rifle " << c.rifle << " count " << c.count);
    // Each row needs a world of its own, because the upgrade count must be in the save before the
    // rifle starts.
    auto dir = testing_support::makeTempDir("sniper-scope");
    engine::WorldConfig cfg;
    cfg.paths = {dir, SNIPER_SOURCE_DIR "/assets"};
    cfg.device = std::make_unique<engine::FakeDevice>();
    cfg.prefs = std::make_unique<engine::MemoryPrefs>();
    cfg.echoLog = false;
    engine::World world(std::move(cfg));
    // The static pointer outlives a row's world, so it is cleared here and again at the end.
    // Adding the Save component sets it, which the lines that write the counts rely on.
    SingltonClass::Instance = nullptr;
    world.createObject("Save")->addComponent<SingltonClass>();
    // A different count for rifle 0 exposes a wrong lookup: a rifle 3 that read this entry would
    // show scope 1 instead of 4. When the row is for rifle 0 itself, the next line replaces the
    // value.
    SingltonClass::Instance->data->carData[0].ZoomupgradeCount = 1;
    SingltonClass::Instance->data->carData[static_cast<std::size_t>(c.rifle)].ZoomupgradeCount = c.count;
    auto rig = content::buildPlayerRig(world);
    auto gun = content::addRifle(world, rig, c.rifle);
    world.advanceFrames(1);
    ASSERT_EQ(gun->scopes.size(), static_cast<std::size_t>(content::kScopeModels));
    for (std::size_t k = 0; k < gun->scopes.size(); ++k)
      EXPECT_EQ(gun->scopes[k]->activeSelf(), static_cast<int>(k) == c.shown) << "scope " << k;
    SingltonClass::Instance = nullptr;
    std::filesystem::remove_all(dir);
  }
}

// The clip-driven rifle: the same states, played with named clips.
class ClipGunTest : public testing_support::WorldFixture {
 protected:
  void build(bool withReloadClip) {
    auto rigRoot = w().createObject("Rig");
    rigRoot->addComponent<kit::FirstPersonController>();
    auto o = w().createObject("ClipRifle", rigRoot);
    auto clips = o->addComponent<engine::ClipPlayer>();
    clips->addClip({"Idle", 1.0f, engine::WrapMode::Loop});
    clips->addClip({"Shoot", 0.2f});
    clips->addClip({"Bolt", 1.0f});
    if (withReloadClip) clips->addClip({"Reload", 2.0f});
    gun = o->addComponent<Gun>();
    gun->InfinityAmmo = false;
    frames(1);
  }
  engine::Ref<Gun> gun;
};

TEST_F(ClipGunTest, BoltCyclesOnTheBoltClipAndReloadNeedsItsClip) {
  build(true);
  gun->AmmoIn = 0;
  gun->Clip = 3;
  frames(1);
  EXPECT_EQ(gun->gunState, Gun::kBolt);
  EXPECT_EQ(gun->Clip, 2);
  seconds(1.0);
  EXPECT_EQ(gun->gunState, Gun::kReady);
  EXPECT_EQ(gun->AmmoIn, 1);

  gun->Clip = 5;
  gun->AmmoPack = 20;
  // The reload takes 10 from the reserve of 20; the bolt then starts and takes one, leaving 9. The
  // 5 in the old magazine are lost.
  gun->ClipSize = 10;
  gun->Reload();
  seconds(2.0);
  EXPECT_EQ(gun->AmmoPack, 10);
  EXPECT_EQ(gun->gunState, Gun::kBolt) << "the reload is done; the bolt chambers from the new magazine";
  EXPECT_EQ(gun->Clip, 9);
}

TEST_F(ClipGunTest, WithoutAReloadClipTheRequestFallsBackToReady) {
  build(false);
  gun->AmmoIn = 1;
  gun->Clip = 5;
  gun->Reload();
  frames(1);
  EXPECT_EQ(gun->gunState, Gun::kReady);
  // The magazine is emptied by the request itself, so the 5 rounds are gone even though the reload
  // never starts.
  EXPECT_EQ(gun->Clip, 0);
}

TEST_F(ClipGunTest, SemiAutomaticShotChambersTheNextRoundAndEjectsACase) {
  build(true);
  auto cam = w().createObject("Cam")->addComponent<engine::Camera>();
  gun->assignCamera(cam, 60.0f);
  auto shell = w().createTemplate("Case");
  shell->addComponent<engine::Rigidbody>();
  gun->Shell = shell;
  gun->ShellSpawn = w().createObject("Spawn", gun->gameObject());
  gun->SemiAuto = true;
  gun->Clip = 2;
  gun->AmmoIn = 1;
  seconds(0.5);
  gun->Shoot();
  // Semi-automatic fire skips the bolt cycle: within the same call the shot spends the chambered
  // round and draws the next, so Clip falls to 1, AmmoIn stays 1 and the state stays ready.
  EXPECT_EQ(gun->Clip, 1);
  EXPECT_EQ(gun->AmmoIn, 1);
  EXPECT_EQ(gun->gunState, Gun::kReady);
  EXPECT_TRUE(w().find(std::string("Case") + std::string(engine::kCopySuffix)));
  seconds(0.5);
  gun->Shoot();
  gun->Shoot();  // within the fire rate
  EXPECT_EQ(gun->Clip, 0);
  EXPECT_EQ(gun->AmmoIn, 1);
  EXPECT_EQ(gun->gunState, Gun::kReloadRequested) << "an empty magazine asks for a reload at once";
}

}  // namespace
