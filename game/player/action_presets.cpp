/*
 * Translates bullet events into framing, slow motion and field of view on one action camera. The
 * derived presets change the camera first and then call the AP_PresetBase version, which records
 * the bullet, target or hit on it. The camera's fields link the events: Detected, set on
 * detection, decides how AP_SlowHitPreset treats the hit.
 */
#include "game/player/action_presets.h"

#include "engine/world.h"

// The shared part ----------------------------------------------------------------------------------

void AP_PresetBase::start() {
  auto found = world().findObjectsOfType<AS_ActionCamera>(true);
  // If there are several cameras the first one found is taken; if there are none, camera stays
  // empty and the handlers leave the shot alone.
  if (!found.empty()) camera = found.front();
}

void AP_PresetBase::Shoot(AS_Bullet& bullet) {
  if (!camera) return;
  camera->BaseDistance = baseDistance;
  camera->CurrentBullet = bullet.gameObject();
}

void AP_PresetBase::FirstDetected(AS_Bullet& bullet, engine::GameObject& receiver) {
  if (!camera) return;
  camera->BaseDistance = baseDistance;
  camera->Detected = true;
  camera->ObjectLookAtRoot = receiver.root();
  camera->TargetShouldHit = receiver.self();
  camera->PositionFirstDetect = bullet.go().position();
}

void AP_PresetBase::TargetDetected(AS_Bullet& bullet, engine::GameObject& receiver) {
  // The qualified name skips virtual dispatch; a plain call would run a derived FirstDetected,
  // such as AP_SlowHitPreset's, and could ask for its slow motion again.
  AP_PresetBase::FirstDetected(bullet, receiver);
}

void AP_PresetBase::TargetHited(AS_Bullet&, engine::Vec3 point) {
  if (!camera) return;
  camera->BaseDistance = baseDistance;
  camera->HitTarget = true;
  camera->PositionHit = point;
}

void AP_PresetBase::OnBulletDestroy(AS_Bullet&) {
  if (camera) camera->BulletGone(baseDistance);
}

// Fast hit -----------------------------------------------------------------------------------------

void AP_FastHitPreset::Shoot(AS_Bullet& bullet) {
  if (camera) camera->ObjectLookAt = nullptr;
  AP_PresetBase::Shoot(bullet);
}

void AP_FastHitPreset::TargetHited(AS_Bullet& bullet, engine::Vec3 point) {
  // A tenth of normal speed for one real second lets about 0.1 seconds of game time pass.
  if (camera) camera->SlowmotionNow(0.1f, 1.0f);
  AP_PresetBase::TargetHited(bullet, point);
}

// Hit slow -----------------------------------------------------------------------------------------

void AP_HitSlowPreset::Shoot(AS_Bullet& bullet) {
  if (camera) camera->ObjectLookAt = nullptr;
  AP_PresetBase::Shoot(bullet);
}

void AP_HitSlowPreset::TargetHited(AS_Bullet& bullet, engine::Vec3 point) {
  if (camera) {
    AS_ActionCamera& c = *camera;
    c.SetLookAtPosition(point);
    c.SetPositionDistance(point, true);
    c.ActionBullet(2.0f);
    c.SlowmotionNow(0.03f, 1.0f);
    c.FOVTarget = 20.0f;
    c.FOVspeed = 0.1f;
    c.ObjectFollowing = nullptr;
    c.Follow = true;
    // Written after SetPositionDistance so that this position stands. A hit at (0, 1, 50) by a
    // bullet flying along +z puts the camera at (0, 1, 45), five units back along its path.
    c.cameraPosition = point - bullet.go().forward() * 5.0f;
  }
  AP_PresetBase::TargetHited(bullet, point);
}

// Slow hit -----------------------------------------------------------------------------------------

void AP_SlowHitPreset::Shoot(AS_Bullet& bullet) {
  if (camera) {
    camera->ObjectLookAt = nullptr;
    camera->FOVTarget = 20.0f;
    camera->cameraPosition = bullet.go().position();
  }
  AP_PresetBase::Shoot(bullet);
}

void AP_SlowHitPreset::FirstDetected(AS_Bullet& bullet, engine::GameObject& receiver) {
  // Skipped while an action is running, so a new detection does not ask for another time scale;
  // the base call still records the target.
  if (camera && !camera->InAction) camera->Slowmotion(0.5f, 1.0f);
  AP_PresetBase::FirstDetected(bullet, receiver);
}

void AP_SlowHitPreset::TargetDetected(AS_Bullet& bullet, engine::GameObject& receiver) {
  if (camera) {
    AS_ActionCamera& c = *camera;
    const engine::Vec3 point = receiver.position();
    c.lookAtPosition = point;
    c.Follow = false;
    c.SlowmotionNow(0.02f, 3.0f);
    c.SetPositionDistance(point, true);
    c.ActionBullet(10.0f);
    c.FOVTarget = 10.0f;
    c.FOVspeed = 0.1f;
  }
  AP_PresetBase::TargetDetected(bullet, receiver);
}

void AP_SlowHitPreset::TargetHited(AS_Bullet& bullet, engine::Vec3 point) {
  if (camera) {
    AS_ActionCamera& c = *camera;
    if (c.Detected) {
      // Already framed on the way in: hold the shot a little longer.
      c.ActionBullet(3.0f);
    } else {
      // Without a detection nothing has been framed yet, so framing and slow motion are set up
      // here, around the hit point instead of the receiver's position.
      c.SetPositionDistance(point, true);
      c.ActionBullet(3.0f);
      c.SlowmotionNow(0.03f, 2.0f);
      c.ObjectFollowing = nullptr;
      c.Follow = false;
    }
  }
  AP_PresetBase::TargetHited(bullet, point);
}

// Slow motion --------------------------------------------------------------------------------------

void AP_SlowMotionPreset::Shoot(AS_Bullet& bullet) {
  if (camera) camera->ObjectFollowing = nullptr;
  AP_PresetBase::Shoot(bullet);
}

void AP_SlowMotionPreset::FirstDetected(AS_Bullet& bullet, engine::GameObject& receiver) {
  if (camera && !camera->InAction) {
    engine::GameObject& b = bullet.go();
    camera->Follow = true;
    // With zoom 1.5, a bullet at the origin flying along +z with +x to its right puts the camera
    // at (1.5, 0, -3).
    camera->SetPosition(b.position() + b.right() * zoom - b.forward() * (2.0f * zoom), false);
    camera->Slowmotion(0.1f, 1.0f);
    // The ride beside the bullet is shown: the view is the camera's until the hit gives it back
    // (or the bullet is lost), at most three real seconds.
    camera->ObjectLookAt = bullet.gameObject();
    camera->ActionBullet(3.0f);
  }
  AP_PresetBase::FirstDetected(bullet, receiver);
}

void AP_SlowMotionPreset::TargetHited(AS_Bullet& bullet, engine::Vec3 point) {
  if (camera) {
    // Comes before the base call, so HitTarget and PositionHit are written after ClearTarget and
    // stay as recorded.
    camera->ClearTarget();
    camera->FOVspeed = 1.0f;
    camera->FOVTarget = camera->fovTemp;
  }
  AP_PresetBase::TargetHited(bullet, point);
}
