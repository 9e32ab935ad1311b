/*
 * Runs a rifle's firing cycle as a state machine and shows the scope that matches its zoom
 * upgrade. UpdateGun moves at most one state per call: with AmmoIn used up, kReady leads to kBolt
 * while Clip has rounds, otherwise to kReloadRequested and, given ammunition, kReloading. The
 * animator's progress through the pose ends the bolt and the reload.
 */
#include "game/player/animated_gun.h"

#include <algorithm>

#include "engine/world.h"
#include "game/progression/singlton_class.h"

void AnimatedGun::start() {
  if (!animator) animator = getComponent<engine::Animator>();
  findMotor();
  UpdateScope();
}

void AnimatedGun::ShootAnimation() {
  if (animator) animator->setTrigger("Shoot");
}

void AnimatedGun::UpdateScope() {
  scopes.forEach([](const engine::Ref<engine::GameObject>& s) {
    if (s) s->setActive(false);
  });
  // Without scopes, last would be -1, and std::clamp is undefined when its upper bound is below
  // its lower one.
  if (scopes.empty()) return;
  auto holder = SingltonClass::Instance;
  if (!holder.assigned() || !holder->data) return;
  const auto& cars = holder->data->carData;
  const int car = rifleIndex >= 0 ? rifleIndex : holder->data->selectedCar;
  if (car < 0 || car >= static_cast<int>(cars.size())) return;
  const int last = static_cast<int>(scopes.size()) - 1;
  // With four scopes, an upgrade count of 6 shows index 3.
  const int count = std::clamp(cars[static_cast<std::size_t>(car)].ZoomupgradeCount, 0, last);
  if (auto s = scopes[static_cast<std::size_t>(count)]) s->setActive(true);
}

void AnimatedGun::UpdateGun() {
  hideModelWhileZooming();
  if (!animator || !Active) return;

  const engine::AnimatorStateInfo state = animator->currentStateInfo();
  switch (gunState) {
    case kReady:
      if (AmmoIn <= 0) {
        if (Clip < 1) {
          gunState = kReloadRequested;
        } else {
          animator->setTrigger("Bolt");
          gunState = kBolt;
          boltKick(20.0f, 0.2f);
          playSound(SoundBoltStart);
          // The round leaves the clip as the bolt starts and reaches AmmoIn when it ends: Clip
          // goes from 3 to 2 here, and AmmoIn becomes 1 past 0.9 of the pose.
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
    case kBolt:
      if (state.isName(BoltPose)) {
        if (state.normalizedTime > BoltTime && Shell.assigned() && ShellSpawn && !boltout) {
          ejectShell();
          boltout = true;
          boltKick(-5.0f, 0.1f);
        }
        if (state.normalizedTime > 0.9f) {
          AmmoIn = 1;
          gunState = kReady;
          playSound(SoundBoltEnd);
        }
      }
      break;
    case kReloadRequested:
      if (AmmoPack > 0 || InfinityAmmo) {
        animator->setTrigger("Reload");
        Zooming = false;
        gunState = kReloading;
        playSound(SoundReloadStart);
      } else {
        // Back in kReady an empty clip asks again on the next call, so ammunition gained later
        // still starts the reload.
        gunState = kReady;
      }
      break;
    case kReloading:
      animator->setTrigger("Reload");
      if (state.isName(ReloadPose) && state.normalizedTime > 0.8f) {
        gunState = kReady;
        refill();
        if (Clip >= 1) {
          // The trigger is set again on each call in this state, so one may still be pending;
          // clearing it keeps a second reload animation from starting.
          animator->resetTrigger("Reload");
          playSound(SoundReloadEnd);
        }
      }
      break;
    default:
      break;
  }
  updateZoomAndPitch();
}
