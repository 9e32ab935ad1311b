#pragma once
// The cinematic camera of the gameplay scene. While a bullet flies it can take over the view: it
// switches the player's cameras off, places itself near the bullet or the target, looks at the
// bullet, the hit point or the falling body, narrows its field of view and slows time, and after a
// set real-time span gives the view and normal time back. What it does for a shot is decided by a
// preset chosen for each bullet; the bullet tells the preset of its flight. Separate from the kill
// camera: both can run for the same shot. While the game is paused it leaves the time scale alone.

#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "game/player/as_bullet.h"

class AS_ActionCamera : public ActionCameraLink {
 public:
  // The UI layer: cameras on it are never switched.
  static constexpr int kUiLayer = 5;

  AS_ActionCamera() = default;
  AS_ActionCamera(const AS_ActionCamera&) = default;

  engine::RefList<ActionPreset> ActionPresets;
  float FOVTarget = 0.0f;  // degrees
  engine::Ref<engine::GameObject> ObjectFollowing;  // cleared by presets; not read
  engine::Ref<engine::GameObject> ObjectLookAtRoot;
  engine::Vec3 PositionHit;
  engine::Vec3 PositionLookAt;  // not used
  float Raduis = 5.0f;          // not used
  float TimeDuration = 2.0f;      // real seconds the current action lasts
  float SlowTimeDuration = 2.0f;  // real seconds the current slow motion lasts
  int PresetIndex = 0;
  bool RandomIndex = true;
  // True from the start of an action until the next frame: the window of the wall test.
  bool InAction = false;
  bool Detected = false;
  bool HitTarget = false;
  float TimeChangeSpeed = 10.0f;  // not used
  // The physics step and frame-length cap of the engine when the camera started, seconds.
  static inline float initialFixedTimeStep = 1.0f;
  static inline float initialMaximumTimeScale = 1.0f;
  float timeTemp = 0.0f;      // real time the current action started
  float slowtimeTemp = 0.0f;  // real time the current slow motion started
  std::vector<bool> cameraEnabledTemp;
  std::vector<bool> audiolistenerEnabledTemp;  // the engine's cameras carry no listener of their own
  float timeScaleTarget = 1.0f;
  bool cameraTemp = false;  // the player's cameras are switched off by this camera
  bool Follow = false;
  float Length = 15.0f;
  float LengthMult = 0.0f;
  float BaseDistance = 0.0f;
  float lengthCast = 0.0f;
  float Damping = 10.0f;  // not used
  int IgnoreCameraLayer = 11;
  float ColliderOffset = 1.0f;
  engine::Ref<engine::Camera> MainCamera;
  bool timeSetByASK = false;
  float fovTemp = 60.0f;
  engine::Ref<engine::GameObject> TargetShouldHit;
  engine::Vec3 PositionFirstDetect;
  engine::Ref<engine::GameObject> CurrentBullet;
  engine::RefList<engine::Camera> cams;
  engine::Vec3 CameraOffset;
  engine::Vec3 cameraPosition;
  engine::Vec3 LookAtOffset;
  engine::Vec3 lookAtPosition;
  bool CollisionEnabled = true;
  bool onWallCollision = false;
  float FOVspeed = 0.0f;
  // Another system (the pause, the briefing) owns the time scale: the camera eases it only while a
  // slow motion of its own runs.
  bool HaveAnotherTimeSytem = true;

  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void fixedUpdate() override;

  engine::Ref<ActionPreset> GetPresets() override;
  void setTarget();
  void ClearTarget();
  // The presets' end of a shot: the view distance goes back to the preset's `baseDistance`, and a
  // bullet lost without a hit leaves nothing to show, so the action ends at normal speed.
  void BulletGone(float baseDistance);
  void ActionBullet(float duration);
  void Slowmotion(float timeScale, float duration);
  void SlowmotionNow(float timeScale, float duration);
  void SlowmotionOnce(float timeScale, float duration);
  void TimeSet(float timeScale);
  void TimeSetNow(float timeScale);
  void ClearTime();
  void SetFOV(float target, bool blend, float speed);
  void ResetFOV();
  void SetPosition(engine::Vec3 position, bool blend);
  void SetPositionDistance(engine::Vec3 position, bool blend);
  void SetLookAtPosition(engine::Vec3 position);
  static engine::Vec3 Direction(engine::Vec3 from, engine::Vec3 to);

  // Real time now, seconds.
  float realNow() const;
  // The name of the preset given to the last bullet; empty when none.
  const std::string& lastPreset() const { return lastPreset_; }

 private:
  void CameraActive();
  void CameraRestore();
  void TimeUpdate();
  std::string lastPreset_;
  bool restoring_ = false;  // a slow motion of its own ended and time is not yet back at 1
};

// Follows the bullet to targets worth it (enemies and hunted creatures; prisoners once more than
// six are counted; boatmen while a boat is counted), slowing time on the way and at the hit.
class AP_BulletFollowPreset : public ActionPreset {
 public:
  AP_BulletFollowPreset() = default;
  AP_BulletFollowPreset(const AP_BulletFollowPreset&) = default;

  bool detected = false;

  void start() override;
  void Shoot(AS_Bullet& bullet) override;
  void FirstDetected(AS_Bullet& bullet, engine::GameObject& receiver) override;
  void TargetDetected(AS_Bullet& bullet, engine::GameObject& receiver) override;
  void TargetHited(AS_Bullet& bullet, engine::Vec3 point) override;
  void TargetHitedBy(AS_Bullet& bullet, engine::GameObject& receiver, engine::Vec3 point) override;
  void OnBulletDestroy(AS_Bullet& bullet) override;

  // Whether a target is followed; `forHit` leaves out hunted creatures.
  static bool Eligible(const engine::GameObject& receiver, bool forHit);

  engine::Ref<AS_ActionCamera> camera;

 private:
  void baseDetected(AS_Bullet& bullet, engine::GameObject& receiver);
  void baseHit(engine::Vec3 point);
  void slow(float timeScale, float seconds);
};
