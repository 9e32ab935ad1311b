#pragma once
// The action camera's other ways of framing a shot, besides following the bullet. The scene lists
// them with the follow preset in `AS_ActionCamera::ActionPresets`; the camera picks one per bullet.
//   AP_FastHitPreset     keeps the player's view and only slows time for a moment at the hit.
//   AP_HitSlowPreset     cuts to just behind the hit point and crawls through the impact.
//   AP_SlowHitPreset     frames the target as the bullet closes in, then holds on the hit.
//   AP_SlowMotionPreset  rides beside the bullet in slow motion and lets go at the hit.
// Time scales are fractions of normal time, durations real seconds: they end on the wall clock
// however slowly the game runs meanwhile.

#include "game/player/as_action_camera.h"

// What every preset does after its own reaction: hand the camera the receiver's framing distance
// and keep it informed of the bullet, the detected target and the hit.
class AP_PresetBase : public ActionPreset {
 public:
  AP_PresetBase() = default;
  AP_PresetBase(const AP_PresetBase&) = default;

  engine::Ref<AS_ActionCamera> camera;  // found in the scene when the preset starts

  void start() override;
  void Shoot(AS_Bullet& bullet) override;
  void FirstDetected(AS_Bullet& bullet, engine::GameObject& receiver) override;
  void TargetDetected(AS_Bullet& bullet, engine::GameObject& receiver) override;
  void TargetHited(AS_Bullet& bullet, engine::Vec3 point) override;
  void OnBulletDestroy(AS_Bullet& bullet) override;
};

class AP_FastHitPreset : public AP_PresetBase {
 public:
  AP_FastHitPreset() = default;
  AP_FastHitPreset(const AP_FastHitPreset&) = default;

  void Shoot(AS_Bullet& bullet) override;
  void TargetHited(AS_Bullet& bullet, engine::Vec3 point) override;
};

class AP_HitSlowPreset : public AP_PresetBase {
 public:
  AP_HitSlowPreset() = default;
  AP_HitSlowPreset(const AP_HitSlowPreset&) = default;

  void Shoot(AS_Bullet& bullet) override;
  void TargetHited(AS_Bullet& bullet, engine::Vec3 point) override;
};

class AP_SlowHitPreset : public AP_PresetBase {
 public:
  AP_SlowHitPreset() = default;
  AP_SlowHitPreset(const AP_SlowHitPreset&) = default;

  void Shoot(AS_Bullet& bullet) override;
  void FirstDetected(AS_Bullet& bullet, engine::GameObject& receiver) override;
  // The receiver's position stands for the point the bullet will strike.
  void TargetDetected(AS_Bullet& bullet, engine::GameObject& receiver) override;
  void TargetHited(AS_Bullet& bullet, engine::Vec3 point) override;
};

class AP_SlowMotionPreset : public AP_PresetBase {
 public:
  AP_SlowMotionPreset() = default;
  AP_SlowMotionPreset(const AP_SlowMotionPreset&) = default;

  // How far out the camera rides beside the bullet: 1 unit to the side and 2 behind per unit.
  float zoom = 1.0f;

  void Shoot(AS_Bullet& bullet) override;
  void FirstDetected(AS_Bullet& bullet, engine::GameObject& receiver) override;
  void TargetHited(AS_Bullet& bullet, engine::Vec3 point) override;
};
