/*
 * Runs the rifle as a state machine that UpdateGun steps each frame: ready, cooldown, bolt, reload
 * requested, reloading. Shoot fires and Reload acts only in the ready state; both then set
 * gunState, and later frames work back to ready. Rounds move from AmmoPack to Clip to AmmoIn, and
 * a shot needs at least one in AmmoIn. Zooming and IndexZoom drive the field of view, look
 * sensitivity, crosshair and scope overlay, while the physics step sways the rifle around the pose
 * saved in awake.
 */
#include "game/player/gun.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/rigidbody.h"
#include "engine/world.h"
#include "game/player/as_bullet.h"
#include "game/player/fps_input_controller.h"

namespace {

constexpr float kMuzzleFlashSeconds = 3.0f;
constexpr float kShellSeconds = 5.0f;
// Share of the remaining field-of-view difference closed every frame.
constexpr float kFovEasePerFrame = 0.1f;
constexpr float kLowestPitch = 0.5f;

// A uniformly distributed rotation (Shoemake's method) from the world's generator.
engine::Quat randomRotation(engine::Random& random) {
  const float u1 = random.value();
  const float u2 = random.value() * 2.0f * engine::kPi;
  const float u3 = random.value() * 2.0f * engine::kPi;
  const float a = std::sqrt(1.0f - u1);
  const float b = std::sqrt(u1);
  // The squares of the four parts add up to (1 - u1) + u1 = 1, so normalizing only removes
  // rounding error.
  return engine::Quat(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).normalized();
}

}  // namespace

double Gun::now() const { return world().time().time; }

void Gun::awake() {
  // The rest pose has to be saved before the rifle is lowered below, because sway and SetActive
  // both work from it.
  rotationTemp = go().localRotation();
  positionTemp = go().localPosition();
  // Sway lifts the rifle back into place over the first physics steps.
  go().setLocalPosition(positionTemp - engine::Vec3::up());
  tempCrosshair = CrosshairImg;
  audiosource = getComponent<engine::AudioSource>();
  findMotor();
  Zooming = false;
  if (NormalCamera) fovTemp = NormalCamera->fieldOfView;
  // The rifle wakes with at most one round chambered; a larger count has to be set after this.
  if (AmmoIn >= 2) AmmoIn = 1;
}

void Gun::start() {
  if (!animation) animation = getComponent<engine::ClipPlayer>();
  findMotor();
}

void Gun::findMotor() {
  // A copy made outside a scene build wakes before it is parented into the rig; look again then.
  if (FPSmotor) return;
  if (auto root = go().root()) FPSmotor = root->getComponentInChildren<kit::FirstPersonController>(true);
}

void Gun::update() {
  UpdateGun();
  if (NormalCamera && NormalCamera->isActiveAndEnabled()) {
    if (auto input = FPSInputController::instance) {
      if (Zooming) input->EnableZoom();
      else input->DisableZoom();
    }
  }
}

void Gun::fixedUpdate() { UpdateFixedGun(); }

void Gun::assignCamera(const engine::Ref<engine::Camera>& camera, float unzoomedFieldOfView) {
  NormalCamera = camera;
  // The caller passes the unzoomed angle because the camera's current one may be partly eased
  // towards a zoom step, and every later zoom-out returns to this value.
  fovTemp = unzoomedFieldOfView;
}

void Gun::SetActive(bool active) {
  Active = active;
  go().setActive(active);
  IndexZoom = 0;
  Zooming = false;
  // Starting one unit below the rest position makes the rifle rise into view again as the sway
  // pulls it back.
  go().setLocalPosition(positionTemp - engine::Vec3::up());
  if (NormalCamera) NormalCamera->fieldOfView = fovTemp;
}

// Firing ------------------------------------------------------------------------------------------

void Gun::Shoot() {
  if (!Active) return;
  // Pressing fire always drops the scope, also when the shot is refused below.
  if (FPSmotor) {
    // Only the slider moves here; Zooming and IndexZoom follow when the player input next reads
    // it.
    if (auto input = FPSInputController::instance; input && input->slid) input->slid->setValue(0.0f);
  }
  if (!(now() > timefire + FireRate && gunState == kReady)) return;

  if (AmmoIn >= 1) {
    if (FPSmotor) FPSmotor->viewKick = KickPower;
    playSound(SoundGunFire);

    // Bullets already destroyed are dropped before new ones are added, so the list does not grow
    // with every shot.
    firedBullets_.removeAbsent();
    // One trigger pull launches BulletNum bullets but uses up a single round.
    for (int i = 0; i < BulletNum; ++i) {
      if (!Bullets.assigned() || !NormalCamera) break;
      auto& w = world();
      const engine::Vec2 screen = w.gui().screenSize;
      const engine::Vec3 centre{std::floor(screen.x / 2.0f), std::floor(screen.y / 2.0f), 0.0f};
      const engine::Vec3 origin = NormalCamera->screenToWorldPoint(centre, screen);
      const auto& camObject = NormalCamera->go();
      auto bullet = w.instantiate(Bullets, origin, camObject.rotation());
      auto& random = w.random();
      const int spread = std::max(Spread, 0);
      const int r1 = random.range(-spread, spread);
      const int r2 = random.range(-spread, spread);
      const int r3 = random.range(-spread, spread);
      const engine::Vec3 deviation{Offset.x + static_cast<float>(r1), Offset.y + static_cast<float>(r2),
                                   static_cast<float>(r3)};
      // Offset and spread count in thousandths of the forward vector: an Offset.y of 2 adds 0.002,
      // about 0.2 units at a distance of 100.
      bullet->setForward(camObject.forward() + deviation * 0.001f);
      // A bullet of this game ends its own life: the one that starts the kill camera flies until
      // it arrives, so it must not inherit the rifle's lifetime.
      if (auto b = bullet->getComponent<AS_Bullet>()) b->rifleLifeTime = LifeTimeBullet;
      else w.destroy(bullet, LifeTimeBullet);
      firedBullets_.push_back(bullet);
      ++shotsFired;
      if (MuzzleFX.assigned() && MuzzlePoint) {
        auto flash = w.instantiate(MuzzleFX, MuzzlePoint->position(), MuzzlePoint->rotation(), MuzzlePoint);
        w.destroy(flash, kMuzzleFlashSeconds);
      }
    }

    boltout = false;
    ShootAnimation();
    timefire = cooldowntime = now();
    // A self-loading rifle chambers its next round at once and stays ready: Clip 5 becomes 4,
    // AmmoIn is 1, and only FireRate spaces the shots.
    if (SemiAuto) {
      ejectShell();
      if (Clip >= 1) {
        Clip -= 1;
        AmmoIn = 1;
      } else {
        gunState = kReloadRequested;
      }
    } else {
      gunState = kCooldown;
      AmmoIn -= 1;
    }
  }
  // An empty magazine replaces the cooldown with a reload request. If no reload is possible,
  // UpdateGun turns the request back to ready, so rounds still in AmmoIn can be fired with Clip at
  // 0.
  if (Clip <= 0) gunState = kReloadRequested;
}

void Gun::boltKick(float rollDegrees, float kick) {
  // The bolt's roll and kick are felt only through the scope.
  if (!FPSmotor || !Zooming) return;
  FPSmotor->cameraRotationOffset = {0.0f, 0.0f, rollDegrees};
  FPSmotor->viewKick = kick;
}

void Gun::ejectShell() {
  if (!Shell.assigned() || !ShellSpawn) return;
  auto& w = world();
  auto shell = w.instantiate(Shell, ShellSpawn->position(), ShellSpawn->rotation());
  if (auto body = shell->getComponent<engine::Rigidbody>()) {
    body->addForce(ShellSpawn->right() * 2.0f);
    body->addTorque(randomRotation(w.random()).eulerAngles() * 10.0f);
  }
  w.destroy(shell, kShellSeconds);
}

int Gun::liveBullets() const {
  int n = 0;
  firedBullets_.forEach([&](const engine::Ref<engine::GameObject>& b) {
    if (b) ++n;
  });
  return n;
}

void Gun::ShootAnimation() {
  if (!animation) return;
  animation->stop();
  animation->play(ShootPose);
  currentClip_ = ShootPose;
}

// Requests -----------------------------------------------------------------------------------------

void Gun::Reload() {
  if (gunState != kReady) return;
  // The rounds left in the magazine and the chamber are given up.
  Clip = 0;
  AmmoIn = 0;
  gunState = kReloadRequested;
}

void Gun::Zoom() { Zooming = !Zooming; }

void Gun::ZoomToggle() {
  const int last = static_cast<int>(ZoomFOVLists.size()) - 1;
  // With three zoom entries repeated calls give steps 1, 2, then 0 unzoomed. With one entry or
  // none the scope stays down.
  if (IndexZoom >= last) {
    IndexZoom = 0;
    Zooming = false;
  } else {
    Zooming = true;
    IndexZoom += 1;
  }
}

void Gun::ZoomDelta(int step) {
  if (!Active) return;
  const int last = static_cast<int>(ZoomFOVLists.size()) - 1;
  if (step > 0) {
    if (IndexZoom < last) IndexZoom += 1;
  } else if (IndexZoom > 0) {
    IndexZoom -= 1;
  }
}

void Gun::OffsetAdjust(engine::Vec2 delta) { Offset = Offset + delta; }

// Every frame ----------------------------------------------------------------------------------------

void Gun::hideModelWhileZooming() {
  if (HideGunWhileZooming && FPSmotor && NormalCamera && NormalCamera->isActiveAndEnabled())
    FPSmotor->setRifleViewVisible(!Zooming);
}

void Gun::refill() {
  // The old Clip is overwritten, not topped up. With ClipSize 5, a pack of 12 leaves Clip 5 and
  // pack 7; a pack of 3 leaves Clip 3 and pack 0.
  if (InfinityAmmo) {
    Clip = ClipSize;
  } else if (AmmoPack >= ClipSize) {
    AmmoPack -= ClipSize;
    Clip = ClipSize;
  } else {
    Clip = AmmoPack;
    AmmoPack = 0;
  }
}

void Gun::playSound(const std::string& clip) {
  if (!clip.empty() && audiosource) audiosource->playOneShot(clip);
}

void Gun::UpdateGun() {
  hideModelWhileZooming();
  // Without a clip player the states, the zoom easing and the pitch below all stand still.
  if (!animation || !Active) return;

  switch (gunState) {
    case kReady:
      if (AmmoIn <= 0) {
        if (Clip < 1) {
          gunState = kReloadRequested;
        } else {
          currentClip_ = BoltPose;
          animation->crossFade(BoltPose, 0.5f);
          gunState = kBolt;
          boltKick(20.0f, 0.2f);
          playSound(SoundBoltStart);
          // The round leaves the magazine as the bolt starts but reaches AmmoIn only near the
          // clip's end, so no shot can come in between.
          Clip -= 1;
        }
      }
      break;
    case kCooldown:
      if (now() >= cooldowntime + CooldownTime) {
        gunState = kReady;
        // The hand works the bolt between shots of the allowance too, so the player hears it.
        playSound(SoundBoltEnd);
      }
      break;
    case kBolt: {
      animation->play(currentClip_);
      const float t = animation->normalizedTime(BoltPose);
      // boltout limits the clip to one ejected shell. Shoot clears it, so working the bolt again
      // without a shot in between throws out nothing.
      if (t > BoltTime && Shell.assigned() && ShellSpawn && !boltout) {
        ejectShell();
        boltout = true;
        boltKick(-5.0f, 0.1f);
      }
      if (t > 0.9f) {
        AmmoIn = 1;
        gunState = kReady;
        animation->crossFade(IdlePose);
        currentClip_ = IdlePose;
        playSound(SoundBoltEnd);
      }
      break;
    }
    case kReloadRequested:
      // A refused request returns to ready. With chamber and magazine both empty, ready asks
      // again, so the reload starts by itself once AmmoPack has rounds.
      if ((AmmoPack > 0 || InfinityAmmo) && animation->hasClip(ReloadPose)) {
        currentClip_ = ReloadPose;
        animation->crossFade(ReloadPose);
        Zooming = false;
        gunState = kReloading;
        playSound(SoundReloadStart);
      } else {
        gunState = kReady;
      }
      break;
    case kReloading:
      if (!animation->hasClip(ReloadPose)) {
        gunState = kReady;
        break;
      }
      if (currentClip_ != ReloadPose) {
        currentClip_ = ReloadPose;
        animation->crossFade(ReloadPose);
      }
      // The reload counts as done at 80% of its clip. It fills Clip only; if AmmoIn is 0, the next
      // ready frame starts the bolt to chamber a round.
      if (animation->normalizedTime(ReloadPose) > 0.8f) {
        gunState = kReady;
        refill();
        if (Clip >= 1) {
          animation->crossFade(IdlePose);
          currentClip_ = IdlePose;
          playSound(SoundReloadEnd);
        }
      }
      break;
    default:
      break;
  }
  updateZoomAndPitch();
}

void Gun::updateZoomAndPitch() {
  if (FPSmotor) {
    const float s = Zooming ? MouseSensitiveZoom : MouseSensitive;
    FPSmotor->sensitivityX = s;
    FPSmotor->sensitivityY = s;
    FPSmotor->aimWobble = Zooming;
    FPSmotor->wobbleAmount = std::max(Sway, 0.0f);
  }
  if (NormalCamera) {
    float& fov = NormalCamera->fieldOfView;
    if (!Zooming) {
      // Each frame closes a tenth of the gap: easing from 60 to 20 gives 56, then 52.4. The pace
      // therefore follows the frame rate.
      fov += (fovTemp - fov) * kFovEasePerFrame;
    } else if (!ZoomFOVLists.empty()) {
      // The index comes from the slider, whose range follows the list; clamp in case it does not.
      const int last = static_cast<int>(ZoomFOVLists.size()) - 1;
      const float z = ZoomFOVLists[static_cast<std::size_t>(std::clamp(IndexZoom, 0, last))];
      // Sensitivity shrinks with the field of view so that aiming stays fine at high zoom: an
      // angle of 10 gives 0.16 of the normal value, 25 gives 0.4. The motor receives it on the
      // next frame.
      MouseSensitiveZoom = MouseSensitive * 0.16f / 10.0f * z;
      fov += (z - fov) * kFovEasePerFrame;
    }
  }
  // Sound slows down with time, but not below half pitch: a time scale of 0.1 still plays at 0.5.
  if (audiosource) audiosource->pitch = std::max(world().time().timeScale, kLowestPitch);
}

// Physics step: sway --------------------------------------------------------------------------------

void Gun::UpdateFixedGun() {
  if (!FPSmotor || !Active) return;
  // Halving the speed puts the brisk sway above 4 units per second and the standing case below 2.
  const float speed = std::clamp(0.5f * FPSmotor->velocity().length(), 0.0f, 10.0f);
  float a = 1.0f, b = 0.1f;
  if (speed > 2.0f) {
    a = 1.4f;
    b = 0.2f;
  } else if (speed < 1.0f) {
    a = 0.0f;
    b = 0.05f;
  }
  const auto& time = world().time();
  const float t = static_cast<float>(time.time);
  // Standing still sets a to 0, which freezes both waves and leaves a constant lift of 0.05 * 0.3
  // = 0.015.
  const engine::Vec3 offset{b * 0.2f * std::sin(a * 5.0f * t), b * 0.3f * std::cos(a * 10.0f * t), 0.0f};
  const float step = time.fixedDeltaTime;
  // With a step of 0.02 seconds the rifle covers 8% of the remaining distance per physics step,
  // which smooths jumps between the sway levels.
  go().setLocalPosition(engine::lerp(go().localPosition(), positionTemp + offset, 4.0f * step));

  const engine::Vec3 rest = rotationTemp.eulerAngles();
  const engine::Vec2 view = FPSmotor->lastViewChange;
  // The target leans with the latest view change and rolls up to 7 degrees for a sideways input of
  // 1; the slerp below makes the rifle trail behind it.
  const engine::Quat target = engine::Quat::euler(rest.x + view.x, rest.y + view.y,
                                                  rest.z + 7.0f * FPSmotor->sidewaysInput());
  go().setLocalRotation(engine::slerp(go().localRotation(), target, std::clamp(3.0f * step, 0.0f, 1.0f)));
}

// GUI -----------------------------------------------------------------------------------------------

void Gun::onGui() {
  if (!Active || !NormalCamera || !NormalCamera->isActiveAndEnabled() || Zooming || !CrosshairImg.isSet() ||
      !showCrosshair)
    return;
  auto& gui = world().gui();
  const engine::Vec2 screen = gui.screenSize;
  const engine::Vec2 size = CrosshairImg.size;
  // Subtracting half the picture's size centres it: 64 wide on a screen of 1000 starts at 468.
  gui.drawTexture({screen.x * 0.5f - size.x * 0.5f, screen.y * 0.5f - size.y * 0.5f, size.x, size.y},
                  CrosshairImg.texture, engine::Color(1.0f, 1.0f, 1.0f, 0.8f));
}
