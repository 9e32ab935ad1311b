/*
 * Carries a rifle shot from the muzzle to its effect, in one of two ways chosen by DetectTarget()
 * in start(). A distant lethal hit becomes a kill camera: the result is stored in the decided
 * fields, the characters are frozen, and the damage is applied when the slowed bullet arrives. Any
 * other bullet flies freely, with RayShoot() telling the hit receivers along its path and the
 * look-ahead methods telling the action camera's preset. bulletCam selects the branch throughout,
 * and every way out of the kill camera has to unfreeze the characters and give the view back.
 */
#include "game/player/as_bullet.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/camera.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/world.h"
#include "game/combat/damage_manager.h"
#include "game/combat/hit_body.h"
#include "game/core/game_play.h"
#include "game/frontend/game_settings.h"
#include "game/player/as_bullet_cam.h"
#include "kit/hit_receiver.h"
#include "kit/kit_registry.h"

namespace {

constexpr float kMinSweepLength = 2.0f;
constexpr float kStillMagnitude = 0.2f;
// Hits outside this cone around the shot direction (cosine of 60 degrees) are not the shot's.
constexpr float kConeCos = 0.5f;
// How far (units) the bullet may go beyond the victim before its kill camera ends.
constexpr float kPassedMargin = 1.0f;
// How far (units) wind may carry the kill camera's bullet off its line and still land the shot.
constexpr float kArriveLateral = 1.0f;
// Without a usable flight speed the kill camera still ends after this many scaled seconds.
constexpr float kKillCamFallbackSeconds = 8.0f;

// A zero vector stays zero, so its dot product with any direction is 0; RayShoot() then drops a
// hit lying exactly at the muzzle.
engine::Vec3 safeNormal(engine::Vec3 v) {
  const float len = v.length();
  return len > engine::kEpsilon ? v / len : engine::Vec3{};
}

void playState(const engine::Ref<engine::GameObject>& object, const char* state) {
  if (!object) return;
  if (auto animator = object->getComponent<engine::Animator>()) animator->play(state);
}

}  // namespace

engine::Ref<AS_Bullet> AS_Bullet::Equip(engine::World& world, const engine::Ref<engine::GameObject>& bullet,
                                        float radius) {
  // The bullet is scaled, and so are its collider and child. Dividing by the scale keeps both in
  // world units: a radius of 0.05 at scale 0.1 is stored as 0.5. The lower bound avoids a division
  // by zero.
  const float scale = std::max(bullet->lossyScale().x, engine::kEpsilon);
  auto body = bullet->addComponent<engine::Rigidbody>();
  body->setUseGravity(false);
  auto trigger = bullet->addComponent<engine::SphereCollider>();
  trigger->setIsTrigger(true);
  trigger->setRadius(radius / scale);
  auto b = bullet->addComponent<AS_Bullet>();

  static const engine::AnimatorControllerPtr killCamMoves = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Kill camera";
    c->addState("Follow", 1.0f, true).addState("Start", 0.6f).addState("End", 2.0f);
    c->defaultState = "Follow";
    return engine::AnimatorControllerPtr(c);
  }();
  auto view = bullet->isTemplate() ? world.createTemplate("BulletCam", bullet) : world.createObject("BulletCam", bullet);
  // Behind and a little above the bullet, in the bullet's own (scaled) units.
  view->setLocalPosition(engine::Vec3{0.15f, 0.25f, -1.2f} / scale);
  view->addComponent<engine::Camera>()->depth = 5.0f;
  view->addComponent<engine::Animator>(killCamMoves);
  view->addComponent<engine::AudioSource>();
  view->addComponent<AS_BulletCam>();
  b->cam = view;
  b->hitSound = "bullet_hit";
  return b;
}

void AS_Bullet::awake() {
  WindSpeed = kit::KitRegistry::wind();
  if (auto camera = kit::KitRegistry::actionCamera<ActionCameraLink>()) {
    // The preset is chosen here because start() may already report a detection or the bullet's end
    // to it.
    actionPreset = camera->GetPresets();
    if (actionPreset) actionPreset->Shoot(*this);
  }
  FirstRaylength = Range;
}

void AS_Bullet::start() {
  tapSkipsKillCamera = GameSettings::load(world().prefs()).tapSkipsKillCamera;
  // Has to come before DetectTarget(), which may switch the camera on.
  if (cam) cam->setActive(false);
  hited = firsthited = destroyed = false;
  targetLocked = nullptr;
  initialPosition = pointShoot = latestPosition = go().position();
  initialDirection = go().forward();
  initialVelocity = initialDirection * MuzzleVelocity;
  rigidBodyComp = getComponent<engine::Rigidbody>();

  // Runs before the velocity is set, because a kill camera changes bulletSpeed, which scales it.
  DetectTarget();

  if (rigidBodyComp) {
    rigidBodyComp->setMass(1.0f);
    rigidBodyComp->setDrag(0.0f);
    rigidBodyComp->setAngularDrag(0.0f);
    // The launch speed follows the frame length at the moment of the shot.
    rigidBodyComp->setVelocity(initialVelocity * world().time().deltaTime * 62.0f * bulletSpeed);
  }
  if (bulletCam) {
    // No lifetime: the flight ends on arrival, or when it misses or overruns (fixedUpdate).
    const float speed = rigidBodyComp ? rigidBodyComp->velocity().length() : 0.0f;
    // Distance over speed: 300 units at 50 units a second give 6 seconds, to which the grace is
    // added.
    const float flight = speed > engine::kEpsilon ? distance(initialPosition, decidedPoint) / speed
                                                  : kKillCamFallbackSeconds;
    killCamDeadline_ = killCamStarted_ + flight + KillCamGraceSeconds;
    return;
  }
  // A hit on this first ray makes the look-ahead needless. Otherwise the path is searched as the
  // bullet will fly it, curved with gravity or straight without.
  if (!RayShoot(true)) {
    if (rigidBodyComp && rigidBodyComp->useGravity()) PredictionTrajectory();
    else FirstDetectTarget();
  }
  if (initialVelocity.length() > engine::kEpsilon) go().setForward(initialVelocity);
  // The shorter of the two lives counts, and a rifleLifeTime of 0 means none: 5 and 3 give 3, 5
  // and 0 give 5.
  const float life = rifleLifeTime > 0.0f ? std::min(LifeTime, rifleLifeTime) : LifeTime;
  world().destroy(go(), life);
}

void AS_Bullet::update() {
  // The setting is read again at the tap, so a change made while the camera runs holds at once.
  if (bulletCam && world().input().getButtonDown("Fire1"))
    tapSkipsKillCamera = GameSettings::load(world().prefs()).tapSkipsKillCamera;
  if (bulletCam && tapSkipsKillCamera && world().input().getButtonDown("Fire1")) {
    // Puts the bullet where a normal arrival would leave it, so a skipped flight ends with the
    // same damage and closing view.
    go().setPosition(decidedPoint - safeNormal(initialDirection) * kArriveShort);
    arriveKill();
    return;
  }
  runningmMagnitude = distance(latestPosition, go().position());
  if (runningmMagnitude == 0.0f) runningmMagnitude = kStillMagnitude;
}

void AS_Bullet::fixedUpdate() {
  const float dt = world().time().delta();
  if (rigidBodyComp) {
    if (targetLocked && Homing) {
      // The offset was taken at detection, so the bullet steers at the point that was hit and not
      // at the target's origin, even when the target moves.
      const engine::Vec3 aim = targetLocked->position() + targetLockedOffset;
      rigidBodyComp->setVelocity(safeNormal(aim - go().position()) * MuzzleVelocity * bulletSpeed);
    }
    // The kill camera's bullet is the slowed replay of a hit already decided: its flight lasts
    // 1 / bulletSpeed times longer than the real one, so wind would carry it past the victim it
    // has to reach. Free-flying bullets feel the wind.
    if (!bulletCam) rigidBodyComp->setVelocity(rigidBodyComp->velocity() + WindSpeed * dt * bulletSpeed);
    const engine::Vec3 v = rigidBodyComp->velocity();
    // RunningDetectTarget() looks along forward, so the bullet has to face its flight. A zero
    // velocity has no direction and keeps the old one.
    if (v.length() > engine::kEpsilon) go().setForward(v);
  }
  if (!bulletCam) {
    if (!destroyed) {
      RayShoot(false);
      if (!hited) RunningDetectTarget();
    }
    latestPosition = go().position();
    return;
  }
  // The victim waits where it stood until the bullet arrives.
  if (targetToKill) targetToKill->setPosition(targetPosition);
  // The flight ends a little short of the decided point: the step that would carry the bullet
  // there or beyond puts it exactly there, whatever the frame rate.
  const engine::Vec3 along = safeNormal(initialDirection);
  // Splits the way to go into a part along the shot and a part across it: a point 10 ahead and 0.5
  // to the side gives remaining 10 and lateral 0.5.
  const engine::Vec3 toPoint = decidedPoint - go().position();
  const float remaining = dot(toPoint, along);
  const float lateral = (toPoint - along * remaining).length();
  const float stepLength = currentVelocity().length() * dt;
  if (lateral <= kArriveLateral && remaining <= kArriveShort + stepLength) {
    go().setPosition(decidedPoint - along * kArriveShort);
    arriveKill();
    return;
  }
  // A bullet that wind or an obstacle carried past the victim, or that takes far longer than its
  // flight should, ends the kill camera without the kill: the game must never stay frozen.
  const bool passed = remaining < -kPassedMargin || (lateral > kArriveLateral && remaining <= kArriveShort);
  const bool late = world().time().time > killCamDeadline_;
  if (passed || late) {
    killCamEnd = passed ? "passed" : "timeout";
    // Has to run before destroy(): it moves the camera off the bullet, which would otherwise take
    // it along, and clears bulletCam so that onDestroy() does not unfreeze a second time.
    endKillCamera(decidedPoint, false);
    world().destroy(go());
  }
}

float AS_Bullet::shotDistanceTo(engine::Vec3 point) const {
  return HitDistance != 0.0f ? HitDistance : distance(initialPosition, point);
}

engine::Vec3 AS_Bullet::currentVelocity() const {
  return rigidBodyComp ? rigidBodyComp->velocity() : engine::Vec3{};
}

double AS_Bullet::killCamSeconds() const {
  return bulletCam ? world().time().time - killCamStarted_ : 0.0;
}

// Kill decision -----------------------------------------------------------------------------------

void AS_Bullet::DetectTarget() {
  // A bullet without a kill camera decides nothing here and leaves the hit to RayShoot().
  if (!cam.assigned()) return;
  auto& physics = engine::PhysicsWorld::of(world());
  auto hit = physics.raycast(go().position(), go().forward(), FirstRaylength);
  if (!hit || !hit->collider) return;
  engine::Collider& collider = *hit->collider;
  engine::GameObject& zoneObject = collider.go();

  if (zoneObject.compareTag("Flesh")) {
    auto zone = zoneObject.getComponent<Hit_Body>();
    if (zone) zone->Prepare();
    auto body = zone ? zone->damageManage : engine::Ref<DamageManager>{};
    if (body) {
      const int damage = Damage * static_cast<int>(zone->DamageMult);
      const float D = distance(go().position(), zoneObject.position());
      // Below 0 the victim survives. With Damage 50 and a multiplier of 2 the damage is 100: 101
      // hp give -1 and live, 100 hp give 0 and are a kill. Survivors are dealt with at once,
      // without a camera.
      if (damage - body->hp < 0) {
        body->Shot(zone->hitPoint, zone->bonusPoint);
        body->ApplyDamage(damage, currentVelocity(), zoneObject.self(), shotDistanceTo(hit->point));
        zone->OnHit(go(), *this);
        return;
      }
      // Up to kKillCamDistance the kill is applied at once; beyond it the damage waits for
      // arriveKill().
      if (D <= kKillCamDistance) {
        body->ApplyDamage(damage, currentVelocity(), zoneObject.self(), shotDistanceTo(hit->point));
        zone->OnHit(go(), *this);
      } else {
        startKillCamera(*body, *zone, *hit, damage, D);
      }
    }
  }
  if (zoneObject.compareTag("civilian")) {
    // A civilian's own collider: the plain damage, no zone multiplier, no alarm.
    if (auto body = zoneObject.getComponent<DamageManager>())
      body->ApplyDamage(Damage, currentVelocity(), zoneObject.self(), shotDistanceTo(hit->point));
  }
}

void AS_Bullet::startKillCamera(DamageManager& body, Hit_Body& zone, const engine::RaycastHit& hit, int damage,
                                float D) {
  // The result is fixed here and only carried out by arriveKill(). Body and zone are kept as
  // references so that arriveKill() can test whether they still exist.
  targetToKill = body.gameObject();
  // fixedUpdate() puts the victim back here on each step, so decidedPoint stays on its body.
  targetPosition = body.go().position();
  target = zone.gameObject();
  decidedZone = zone.self<Hit_Body>();
  decidedBody = body.self<DamageManager>();
  decidedDamage = damage;
  decidedDistance = shotDistanceTo(hit.point);
  decidedPoint = hit.point;
  auto gp = GamePlay::instance;
  if (gp && gp->fpsCamera) gp->fpsCamera->setActive(false);
  if (cam) {
    cam->setActive(true);
    if (auto view = cam->getComponent<AS_BulletCam>()) {
      view->engaged = true;
      view->caption = zone.hitPoint + " Shot";
      view->distance = decidedDistance;
    }
  }
  bulletCam = true;
  ++killCamsStarted;
  killCamEnd.clear();
  killCamStarted_ = world().time().time;
  objectToDestroy = zone.gameObject();
  bulletSpeed = KillCamSpeed(D);
  if (gp) gp->DisableUI();
  playState(cam, "Start");
  // Must be matched by UnFreezeAll(), which endKillCamera() and onDestroy() call.
  if (gp) gp->FreezeAll();
}

void AS_Bullet::SetBulletSpeed(float d) { bulletSpeed = KillCamSpeed(d); }

// Arrival -----------------------------------------------------------------------------------------

void AS_Bullet::onTriggerEnter(engine::Collider& other) {
  if (!other.go().compareTag("Flesh")) {
    if (!bulletCam) world().destroy(go());
    return;
  }
  if (!bulletCam) {
    world().destroy(go());
    return;
  }
  // Touching flesh only ends the flight; what it does was decided when the bullet was created.
  arriveKill();
}

void AS_Bullet::arriveKill() {
  // A tap, the physics step and a trigger contact can all lead here. endKillCamera() clears
  // bulletCam, so the damage is applied once.
  if (!bulletCam) return;
  // Read before the body is made kinematic, since the damage below needs the speed of the flight.
  const engine::Vec3 velocity = currentVelocity();
  if (auto mesh = getComponent<engine::MeshRenderer>()) mesh->setEnabled(false);
  if (rigidBodyComp) rigidBodyComp->setIsKinematic(true);
  if (decidedBody && decidedZone) {
    decidedBody->Shot(decidedZone->hitPoint, decidedZone->bonusPoint);
    decidedBody->ApplyDamage(decidedDamage, velocity, decidedZone->gameObject(), decidedDistance);
  }
  if (decidedZone) decidedZone->OnHit(go(), *this);
  killCamEnd = "arrived";
  endKillCamera(decidedPoint, true);
  world().destroy(go());
}

void AS_Bullet::endKillCamera(engine::Vec3 lookAt, bool withHitSound) {
  auto& w = world();
  if (cam) {
    // The camera outlives the bullet for its closing shot; its holder goes after 2 seconds and
    // the camera's AS_BulletCam then gives the view back.
    auto holder = w.createObject("BulletCamHolder");
    holder->setPositionAndRotation(go().position(), go().rotation());
    // Without the new parent the camera would vanish with the bullet, which the callers destroy
    // right after.
    cam->setParent(holder);
    w.destroy(holder, 2.0f);
    cam->lookAt(lookAt);
    playState(cam, "End");
  }
  if (auto gp = GamePlay::instance) gp->UnFreezeAll();
  bulletCam = false;
  if (withHitSound && !hitSound.empty() && cam)
    if (auto audio = cam->getComponent<engine::AudioSource>()) audio->playOneShot(hitSound, 1.0f);
  if (!cam) {
    // Nothing will give the view back later.
    if (auto gp = GamePlay::instance) {
      gp->EnableUI();
      if (gp->fpsCamera) gp->fpsCamera->setActive(true);
    }
  }
}

void AS_Bullet::onDestroy() {
  // Destroyed while its kill camera runs (the rifle's bullet lifetime, a scene change): the
  // characters are unfrozen here and the camera, destroyed with the bullet, gives the view back.
  if (!bulletCam) return;
  bulletCam = false;
  killCamEnd = "destroyed";
  auto gp = GamePlay::instance;
  if (gp) gp->UnFreezeAll();
  if (!cam.assigned() || !cam->getComponent<AS_BulletCam>()) {
    if (gp) {
      gp->EnableUI();
      if (gp->fpsCamera) gp->fpsCamera->setActive(true);
    }
  }
}

// Sweeps ------------------------------------------------------------------------------------------

bool AS_Bullet::tagCheck(const std::string& tag) const {
  return std::find(IgnoreTag.begin(), IgnoreTag.end(), tag) == IgnoreTag.end();
}

bool AS_Bullet::tagDestroyerCheck(const std::string& tag) const {
  return std::find(DestroyerTag.begin(), DestroyerTag.end(), tag) != DestroyerTag.end();
}

bool AS_Bullet::hitedCheck(engine::Collider& collider) {
  // Remembers a collider for the bullet's whole life. Sweeps overlap, because each is at least 2
  // units long even when the bullet moved less, and one collider would otherwise be hit several
  // times.
  if (hittedList.indexOf(&collider) >= 0) return false;
  hittedList.push_back(collider.self<engine::Collider>());
  return true;
}

void AS_Bullet::collectSweep(engine::Vec3 origin, engine::Vec3 direction, float length) {
  // Results go into the shared hits_, which the next sweep reuses. RayShoot() therefore copies
  // what it needs into kept before it calls a receiver.
  engine::PhysicsWorld::of(world()).raycastAll(origin, direction, length, hits_, ignoreWalkThru);
}

bool AS_Bullet::RayShoot(bool first) {
  engine::Vec3 direction;
  engine::Vec3 origin;
  float length;
  if (first) {
    direction = initialDirection;
    length = std::max(FirstRaylength, kMinSweepLength);
    origin = initialPosition;
  } else {
    const engine::Vec3 v = currentVelocity();
    direction = v.length() > engine::kEpsilon ? safeNormal(v) : go().forward();
    length = std::max(runningmMagnitude, kMinSweepLength);
    // Looks back over the ground just covered, so that a fast bullet does not skip a thin
    // collider: after a move of 3 units the ray starts 3 behind and ends at the bullet.
    origin = go().position() - direction * length;
  }
  auto& w = world();
  if (lineRenderer.assigned()) {
    auto line = w.instantiate(lineRenderer, origin, engine::Quat::lookRotation(direction));
    if (line) {
      line->setName("laser " + std::to_string(length) + " direction " + std::to_string(direction.x) + "," +
                    std::to_string(direction.y) + "," + std::to_string(direction.z));
      line->setLocalScale({1.0f, 1.0f, length});
      w.destroy(line, 10.0f);
    }
  }

  collectSweep(origin, direction, length);
  const engine::Vec3 shotDirection = safeNormal(initialDirection);
  std::vector<engine::RaycastHit> kept;
  for (const auto& hit : hits_) {
    if (!hit.collider) continue;
    engine::Collider& c = *hit.collider;
    // Early sweeps reach back behind the muzzle; a collider there gives a cosine of about -1 and
    // is dropped.
    if (dot(safeNormal(hit.point - initialPosition), shotDirection) <= kConeCos) continue;
    if (!tagCheck(c.go().tag())) continue;
    if (&c.go() == &go() || c.go().isChildOf(go())) continue;
    // Has to be the last test, because it also records the collider: one dropped by the tests
    // above stays unrecorded and can count in a later sweep.
    if (!hitedCheck(c)) continue;
    kept.push_back(hit);
  }
  // Nearest to the muzzle first, so that HitCountMax and the destroyer tags stop the bullet at the
  // right collider: with a maximum of 1, a wall at 20 shields a body at 30.
  std::sort(kept.begin(), kept.end(), [&](const engine::RaycastHit& a, const engine::RaycastHit& b) {
    return distance(a.point, initialPosition) < distance(b.point, initialPosition);
  });

  bool processed = false;
  for (const auto& hit : kept) {
    if (hitcount >= HitCountMax || destroyed) break;
    if (!hit.collider) continue;  // a receiver earlier in this sweep may have removed it
    engine::Collider& c = *hit.collider;
    processed = true;
    if (first) firsthited = true;
    else hited = true;
    targetLocked = nullptr;
    if (auto rb = hit.rigidbody())
      rb->addForce(direction * static_cast<float>(HitForce) * w.time().delta());
    if (auto receiver = c.go().getComponent<kit::HitReceiver>()) {
      if (!first && !firsthited && receiver->askForAction && actionPreset) {
        actionPreset->baseDistance = receiver->actionDistance;
        actionPreset->TargetHitedBy(*this, c.go(), hit.point);
      }
      receiver->OnHit(hit, *this);
    }
    objectToDestroy = c.gameObject();
    hitcount += 1;
    // With a HitCountMax of 2 and neither of the other reasons, the bullet passes the first
    // collider and stops at the second.
    if (DestroyWhenHit || hitcount >= HitCountMax || tagDestroyerCheck(c.go().tag())) destroyed = true;
  }
  if (destroyed) {
    // Comes after TargetHitedBy(), since the preset's end of the shot depends on whether a hit was
    // recorded.
    if (actionPreset) actionPreset->OnBulletDestroy(*this);
    w.destroy(go(), DestroyDuration);
  }
  return processed;
}

// Look-ahead for the action camera ----------------------------------------------------------------

bool AS_Bullet::receiverCounts(const engine::RaycastHit& hit, engine::GameObject*& receiverObject) const {
  // receiverObject is written only when the answer is true, and then it has a HitReceiver; the
  // callers use it without a further check.
  if (!hit.collider) return false;
  engine::GameObject& o = hit.collider->go();
  if (!tagCheck(o.tag())) return false;
  if (&o == &go() || o.isChildOf(go())) return false;
  auto receiver = o.getComponent<kit::HitReceiver>();
  if (!receiver || !receiver->askForAction) return false;
  receiverObject = &o;
  return true;
}

void AS_Bullet::FirstDetectTarget() {
  if (!actionPreset) return;
  // Straight look-ahead from the muzzle. It sets no targetLocked, so Homing has nothing to steer
  // at after it.
  collectSweep(go().position(), go().forward(), DetectorLength);
  for (const auto& hit : hits_) {
    engine::GameObject* receiverObject = nullptr;
    if (!receiverCounts(hit, receiverObject) || firsthited || !actionPreset) continue;
    actionPreset->baseDistance = receiverObject->getComponent<kit::HitReceiver>()->actionDistance;
    actionPreset->FirstDetected(*this, *receiverObject);
  }
}

void AS_Bullet::PredictionTrajectory() {
  const float speed = initialVelocity.length();
  if (speed <= engine::kEpsilon) return;
  auto& physics = engine::PhysicsWorld::of(world());
  const engine::Vec3 g = physics.gravity();
  // A time step in which the bullet flies about 1 unit, so the loop covers roughly DetectorLength
  // units: at speed 100 it is 0.01 seconds, and a DetectorLength of 200.7 gives 200 steps.
  const float dt = 1.0f / speed;
  engine::Vec3 p = initialPosition;
  engine::Vec3 v = initialVelocity;
  const int steps = static_cast<int>(DetectorLength);
  for (int i = 0; i < steps; ++i) {
    const engine::Vec3 next = p + v * dt + g * (0.5f * dt * dt);
    v = v + (g + WindSpeed) * dt;
    const engine::Vec3 segment = next - p;
    const float len = segment.length();
    if (len > engine::kEpsilon) {
      physics.raycastAll(p, segment, len, hits_);
      bool told = false;
      for (const auto& hit : hits_) {
        engine::GameObject* receiverObject = nullptr;
        if (!receiverCounts(hit, receiverObject)) continue;
        // Locked even without a preset. Only a told preset ends the search, so without one a
        // receiver further along the path replaces this lock.
        targetLocked = receiverObject->self();
        targetLockedOffset = hit.point - receiverObject->position();
        if (actionPreset && !firsthited) {
          actionPreset->baseDistance = receiverObject->getComponent<kit::HitReceiver>()->actionDistance;
          actionPreset->FirstDetected(*this, *receiverObject);
          told = true;
        }
      }
      if (told) return;
    }
    p = next;
  }
}

void AS_Bullet::RunningDetectTarget() {
  collectSweep(go().position(), go().forward(), RunningRaylength);
  for (const auto& hit : hits_) {
    engine::GameObject* receiverObject = nullptr;
    if (!receiverCounts(hit, receiverObject)) continue;
    // Done once in a bullet's life. Dropping the lock ends the homing near the target, and the
    // bullet flies on with the velocity it has.
    if (!targetdetected) {
      if (actionPreset && !firsthited) {
        actionPreset->baseDistance = receiverObject->getComponent<kit::HitReceiver>()->actionDistance;
        actionPreset->TargetDetected(*this, *receiverObject);
      }
      targetLocked = nullptr;
      targetdetected = true;
    }
    break;
  }
}
