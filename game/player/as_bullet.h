#pragma once
// The rifle's projectile. At its creation it looks ahead and decides a shot on a human body at
// once: a hit that does not kill is scored and applied; a kill within 30 units is applied; a kill
// farther away starts the kill camera, a slow bullet followed by its own camera while every
// character is frozen, and the damage lands when the bullet reaches the body. Other shots fly as
// rigid bodies with wind (and homing), sweep the path they covered every physics step and report
// hits to the hit receivers they cross. The bullet keeps the action camera informed of its flight.

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics/physics_world.h"

class AS_Bullet;
class DamageManager;
class Hit_Body;

namespace engine {
class Rigidbody;
}

// One way of framing a shot, chosen by the action camera. It derives from this and hears of the
// bullet's flight; the base ignores every notification.
class ActionPreset : public engine::Behaviour {
 public:
  ActionPreset() = default;
  ActionPreset(const ActionPreset&) = default;

  // Distance (units) from which the target is framed, handed over by the receiver that asked.
  float baseDistance = 0.0f;

  virtual void Shoot(AS_Bullet& bullet) {}
  virtual void FirstDetected(AS_Bullet& bullet, engine::GameObject& receiver) {}
  virtual void TargetDetected(AS_Bullet& bullet, engine::GameObject& receiver) {}
  virtual void TargetHited(AS_Bullet& bullet, engine::Vec3 point) {}
  // The same, naming the receiver that was hit; presets that judge the target override this one.
  virtual void TargetHitedBy(AS_Bullet& bullet, engine::GameObject& receiver, engine::Vec3 point) {
    TargetHited(bullet, point);
  }
  virtual void OnBulletDestroy(AS_Bullet& bullet) {}
};

// What bullets and damage models need of the action camera registered with the kit registry.
class ActionCameraLink : public engine::Behaviour {
 public:
  ActionCameraLink() = default;
  ActionCameraLink(const ActionCameraLink&) = default;

  // What the camera looks at: a bullet, or the ragdoll part that took the killing hit.
  engine::Ref<engine::GameObject> ObjectLookAt;
  // The preset for the next shot; absent when there is none.
  virtual engine::Ref<ActionPreset> GetPresets() { return {}; }
};

class AS_Bullet : public engine::Behaviour {
 public:
  // Every layer except 2, 4, 26, 27 and 29.
  static constexpr engine::LayerMask ignoreWalkThru = 0xD3FFFFEBu;
  // A killing hit farther than this (units) starts the kill camera.
  static constexpr float kKillCamDistance = 30.0f;

  AS_Bullet() = default;
  AS_Bullet(const AS_Bullet&) = default;

  bool Homing = true;
  // Base damage; the shop's damage upgrade writes it into the template.
  int Damage = 10;
  // Kept for templates; this game sends no such messages (damage goes through the receivers).
  std::string DamageMethodName = "ApplyDamage";
  std::string DoHitMethodName = "DoHit";
  float MuzzleVelocity = 790.0f;
  // Seconds until a bullet that did not start the kill camera is destroyed.
  float LifeTime = 3.0f;
  // The lifetime the rifle gives the bullet it fires (seconds; 0: none). Like LifeTime it ends only
  // a bullet that did not start the kill camera, whose flight has no time limit of its own.
  float rifleLifeTime = 0.0f;
  // Seconds from the stopping hit to destruction.
  float DestroyDuration = 2.0f;
  int HitForce = 3000;
  int HitCountMax = 10;
  // Speed factor; the kill camera lowers it. [Limit: > 0]
  float bulletSpeed = 1.0f;
  bool DestroyWhenHit = true;
  float RunningRaylength = 40.0f;  // units
  float FirstRaylength = 20.0f;    // units; Range once created
  // How far the shot is decided at creation, units: the rifle's range with its upgrades.
  float Range = 400.0f;
  float DetectorLength = 2000.0f;  // units
  std::vector<std::string> IgnoreTag{"Player", "Enemy"};
  std::vector<std::string> DestroyerTag{"scene"};
  // Added to the velocity every physics step, units per second squared.
  engine::Vec3 WindSpeed;
  // Template of a debug line drawn along each sweep; unset: none.
  engine::Ref<engine::GameObject> lineRenderer;
  // The distance value handed to every damage call (and so to the scorer). A template may fix it;
  // left at 0 the bullet hands over the measured distance from its shot origin to the hit point,
  // so that the scorer's distance bands and the best distance mean something.
  float HitDistance = 0.0f;
  float shotDistanceTo(engine::Vec3 point) const;
  bool hited = false;
  bool firsthited = false;
  bool destroyed = false;
  engine::Ref<ActionPreset> actionPreset;
  engine::Vec3 pointShoot;
  engine::Vec3 initialPosition;
  engine::Vec3 initialVelocity;
  engine::Vec3 initialDirection;
  engine::RefList<engine::Collider> hittedList;
  engine::Ref<engine::GameObject> targetLocked;
  engine::Vec3 targetLockedOffset;
  engine::Ref<engine::Rigidbody> rigidBodyComp;
  // The kill camera: a child with an animator (states "Start" and "End"), an audio source and an
  // AS_BulletCam. Unset: the bullet never decides a kill at creation.
  engine::Ref<engine::GameObject> cam;
  engine::Ref<engine::GameObject> objectToDestroy;
  bool bulletCam = false;
  std::string hitSound;
  engine::Ref<engine::GameObject> target;
  engine::Vec3 targetPosition;
  engine::Ref<engine::GameObject> targetToKill;
  float runningmMagnitude = 0.0f;
  engine::Vec3 latestPosition;
  int hitcount = 0;
  bool targetdetected = false;

  // What the kill decision settled for the kill camera: the zone aimed at, its body, the damage
  // (bullet damage x the zone's whole multiplier), the distance value and the point on the zone.
  // The arrival applies exactly these, whichever of the victim's colliders the bullet touches.
  engine::Ref<Hit_Body> decidedZone;
  engine::Ref<DamageManager> decidedBody;
  int decidedDamage = 0;
  float decidedDistance = 0.0f;
  engine::Vec3 decidedPoint;
  // The flight ends this far (units) short of the decided point, so that the camera behind the
  // bullet stays outside the body.
  static constexpr float kArriveShort = 0.5f;

  // A kill camera whose bullet has not reached flesh after this many scaled seconds beyond its
  // expected flight, or that has flown past the victim, ends without the kill.
  float KillCamGraceSeconds = 1.5f;
  // Kill cameras started since the program began (the headless report shows it).
  static inline int killCamsStarted = 0;
  // How the last kill camera ended: "", "arrived", "passed", "timeout", "destroyed".
  std::string killCamEnd;

  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onDestroy() override;

  void DetectTarget();
  bool RayShoot(bool first);
  void FirstDetectTarget();
  void RunningDetectTarget();
  void PredictionTrajectory();
  bool tagCheck(const std::string& tag) const;
  bool tagDestroyerCheck(const std::string& tag) const;
  bool hitedCheck(engine::Collider& collider);
  void SetBulletSpeed(float distance);

  // Gives a bullet object (a template or a scene object) what it needs to fly: a rigid body
  // without gravity, a trigger ball of `radius` world units for the kill camera's arrival, this
  // behaviour, and the kill camera as a hidden child placed behind and above it. Returns the
  // bullet behaviour.
  static engine::Ref<AS_Bullet> Equip(engine::World& world, const engine::Ref<engine::GameObject>& bullet,
                                      float radius = 0.3f);

  // The kill camera's speed factor for a victim `distance` units away.
  static float KillCamSpeed(float distance) { return (distance / 30.0f) / 200.0f + 0.022f; }
  // Scaled seconds since the kill camera started; 0 when it is not running.
  double killCamSeconds() const;

 private:
  engine::Vec3 currentVelocity() const;
  void startKillCamera(DamageManager& body, Hit_Body& zone, const engine::RaycastHit& hit, int damage, float D);
  void arriveKill();
  // Gives the view back and unfreezes; `lookAt` is where the kill camera turns to.
  void endKillCamera(engine::Vec3 lookAt, bool playHitSound);
  bool receiverCounts(const engine::RaycastHit& hit, engine::GameObject*& receiverObject) const;
  void collectSweep(engine::Vec3 origin, engine::Vec3 direction, float length);

  double killCamStarted_ = 0.0;
  double killCamDeadline_ = 0.0;
  std::vector<engine::RaycastHit> hits_;  // scratch for the sweeps; reused every step
};
