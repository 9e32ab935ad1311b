/*
 * Takes over the view while a bullet flies and gives view and time back when the shot has been
 * shown. The bullet calls the follow preset, which writes the target, offsets, zoom and slow
 * motion into the camera's fields; the camera acts on them in its own callbacks. update() eases
 * time and ends the action by real time, and fixedUpdate() moves, turns and zooms the camera and
 * looks for walls. cameraTemp marks that the other cameras are switched off with their states
 * remembered, so CameraActive() and CameraRestore() work as a pair.
 */
#include "game/player/as_action_camera.h"

#include <cmath>
#include <typeinfo>

#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "game/core/game_play.h"
#include "game/player/fps_input_controller.h"
#include "kit/hit_receiver.h"
#include "kit/kit_registry.h"

void AS_ActionCamera::awake() { kit::KitRegistry::setActionCamera(self<engine::Behaviour>()); }

void AS_ActionCamera::start() {
  // Presets find the camera in their own start; they are started with the scene.
  MainCamera = getComponent<engine::Camera>();
  if (MainCamera) fovTemp = MainCamera->fieldOfView;
  FOVTarget = fovTemp;
  initialFixedTimeStep = world().time().fixedDeltaTime;
  initialMaximumTimeScale = world().time().maximumDeltaTime;
  cameraPosition = go().position();
  if (MainCamera && !cameraTemp) MainCamera->setEnabled(false);
}

float AS_ActionCamera::realNow() const { return static_cast<float>(world().time().unscaledTime); }

engine::Ref<ActionPreset> AS_ActionCamera::GetPresets() {
  engine::Ref<ActionPreset> chosen;
  if (!ActionPresets.empty()) {
    // An index outside the list does not fail but falls through to the random choice. An empty
    // list gives null, and the bullet then flies without a preset.
    if (!RandomIndex && PresetIndex >= 0 && PresetIndex < static_cast<int>(ActionPresets.size()))
      chosen = ActionPresets[static_cast<std::size_t>(PresetIndex)];
    else
      chosen = ActionPresets[static_cast<std::size_t>(world().random().range(0, static_cast<int>(ActionPresets.size())))];
  }
  lastPreset_ = chosen ? chosen->go().name() : std::string();
  return chosen;
}

void AS_ActionCamera::CameraActive() {
  // ActionBullet() can run several times in one shot. A second pass here would remember the
  // cameras as already switched off, and CameraRestore() would leave them so.
  if (cameraTemp) return;
  cams.clear();
  cameraEnabledTemp.clear();
  audiolistenerEnabledTemp.clear();
  for (const auto& c : world().findObjectsOfType<engine::Camera>(true)) {
    cams.push_back(c);
    cameraEnabledTemp.push_back(c->enabled());
    audiolistenerEnabledTemp.push_back(c->enabled());
    if (c->go().layer() != kUiLayer) c->setEnabled(false);
  }
  cameraTemp = true;
}

void AS_ActionCamera::CameraRestore() {
  if (!cameraTemp) return;
  cameraTemp = false;
  auto now = world().findObjectsOfType<engine::Camera>(true);
  // The camera count changed during the action: the remembered states no longer match.
  if (cameraEnabledTemp.empty() || now.size() != cameraEnabledTemp.size() || now.size() != cams.size()) return;
  for (std::size_t i = 0; i < cams.size(); ++i) {
    auto c = cams[i];
    if (c && c->go().layer() != kUiLayer) c->setEnabled(cameraEnabledTemp[i]);
  }
  // The action camera is in cams as well, so it is switched off last, whatever state was
  // remembered for it.
  if (MainCamera) MainCamera->setEnabled(false);
}

void AS_ActionCamera::setTarget() {
  InAction = true;
  // CameraActive() switches off MainCamera along with the rest, so it has to come before the line
  // that enables it.
  CameraActive();
  if (MainCamera) MainCamera->setEnabled(true);
}

void AS_ActionCamera::BulletGone(float baseDistance) {
  BaseDistance = baseDistance;
  if (HitTarget) return;
  ClearTarget();
  timeScaleTarget = 1.0f;
  timeSetByASK = true;
}

// Drops the framing of the shot but leaves the time scale alone. update() calls this on every
// frame after the action's time is over, so a flag such as HitTarget set then without
// ActionBullet() is gone by the next frame.
void AS_ActionCamera::ClearTarget() {
  Follow = HitTarget = InAction = Detected = false;
  ObjectFollowing = nullptr;
  ObjectLookAt = nullptr;
  ObjectLookAtRoot = nullptr;
  LengthMult = 1.0f;
  lengthCast = 0.0f;
  LookAtOffset = CameraOffset = {};
  FOVTarget = fovTemp;
  FOVspeed = 1.0f;
  CameraRestore();
}

void AS_ActionCamera::ActionBullet(float duration) {
  // Each call restarts the span instead of adding to it: 10 seconds at detection followed by 2 at
  // the hit end 2 seconds after the hit.
  timeTemp = realNow();
  TimeDuration = duration;
  CollisionEnabled = true;
  setTarget();
}

void AS_ActionCamera::Slowmotion(float timeScale, float duration) {
  timeScaleTarget = timeScale;
  timeSetByASK = true;
  slowtimeTemp = realNow();
  SlowTimeDuration = duration;
}

void AS_ActionCamera::SlowmotionNow(float timeScale, float duration) {
  Slowmotion(timeScale, duration);
  if (!(GamePlay::instance && GamePlay::instance->IsPause)) world().time().timeScale = timeScale;
}

void AS_ActionCamera::SlowmotionOnce(float timeScale, float duration) {
  if (timeScaleTarget != timeScale) Slowmotion(timeScale, duration);
}

void AS_ActionCamera::TimeSet(float timeScale) {
  timeScaleTarget = timeScale;
  timeSetByASK = true;
}

void AS_ActionCamera::TimeSetNow(float timeScale) {
  TimeSet(timeScale);
  if (!(GamePlay::instance && GamePlay::instance->IsPause)) world().time().timeScale = timeScale;
}

void AS_ActionCamera::ClearTime() {
  world().time().timeScale = 1.0f;
  timeScaleTarget = 1.0f;
}

void AS_ActionCamera::SetFOV(float target, bool blend, float speed) {
  FOVTarget = target;
  FOVspeed = speed;
  if (!blend && MainCamera) MainCamera->fieldOfView = target;
}

void AS_ActionCamera::ResetFOV() {
  FOVspeed = 1.0f;
  FOVTarget = fovTemp;
}

void AS_ActionCamera::SetPosition(engine::Vec3 position, bool blend) {
  cameraPosition = position;
  if (!blend) go().setPosition(position);
}

void AS_ActionCamera::SetPositionDistance(engine::Vec3 position, bool blend) {
  cameraPosition = position + (-go().forward() + CameraOffset) * lengthCast;
  if (!blend) go().setPosition(cameraPosition);
}

void AS_ActionCamera::SetLookAtPosition(engine::Vec3 position) {
  // fixedUpdate() copies the position of ObjectLookAt over lookAtPosition, so a reference left
  // here would undo the new point.
  ObjectLookAt = nullptr;
  lookAtPosition = position;
}

engine::Vec3 AS_ActionCamera::Direction(engine::Vec3 from, engine::Vec3 to) { return (to - from).normalized(); }

void AS_ActionCamera::TimeUpdate() {
  if (!timeSetByASK && HaveAnotherTimeSytem && !restoring_) return;
  engine::Time& t = world().time();
  const bool paused = GamePlay::instance && GamePlay::instance->IsPause;
  if (!paused) {
    // Half the gap closes per frame: from 1 towards 0.1 the scale goes 0.55, 0.325, 0.2125.
    t.timeScale = engine::mathf::lerp(t.timeScale, timeScaleTarget, 0.5f);
    // Halving never arrives; within a thousandth it is there.
    if (std::abs(t.timeScale - timeScaleTarget) < 0.001f) t.timeScale = timeScaleTarget;
  }
  // Once its slow motion is over the camera hands the time scale back at exactly 1, with the
  // physics step it found, and then leaves time to its owner.
  if (restoring_ && !timeSetByASK && !paused && std::abs(t.timeScale - 1.0f) < 0.01f) {
    // Set before the physics step is computed below, so that step comes back at exactly its
    // initial value. With HaveAnotherTimeSytem set, the next frame then returns at the top.
    t.timeScale = 1.0f;
    restoring_ = false;
  }
  // A physics step of 0 would stop the simulation for good; at a time scale of 0 the step is kept.
  if (t.timeScale > 0.0f) t.fixedDeltaTime = initialFixedTimeStep * t.timeScale;
  // Remembers that time was changed here, so the easing goes on after timeSetByASK is cleared
  // below.
  if (timeSetByASK) restoring_ = true;
  if (realNow() >= slowtimeTemp + SlowTimeDuration) {
    timeSetByASK = false;
    timeScaleTarget = 1.0f;
  }
}

void AS_ActionCamera::update() {
  TimeUpdate();
  if (realNow() >= timeTemp + TimeDuration) ClearTarget();
  else InAction = false;
  if (cameraTemp)
    for (const auto& c : world().findObjectsOfType<engine::Camera>())
      if (c != MainCamera.get() && c->go().layer() != kUiLayer) c->setEnabled(false);
}

void AS_ActionCamera::lateUpdate() {
  if (!TargetShouldHit || !CurrentBullet || HitTarget || !InAction) return;
  const engine::Vec3 toTarget = Direction(CurrentBullet->position(), TargetShouldHit->position());
  const engine::Vec3 back = Direction(TargetShouldHit->position(), PositionFirstDetect);
  // Before the target is reached the two directions oppose each other, after it they agree.
  // Detected at 0 with the target at 10, a bullet at 4 gives 1 * -1 = -1 and one at 12 gives -1 *
  // -1 = 1.
  if (engine::dot(toTarget, back) > 0.0f) {
    // The bullet has passed the target it was framed for.
    ClearTarget();
    world().time().timeScale = 1.0f;
    timeScaleTarget = 1.0f;
  }
}

// The order matters: the position uses the wall result and lengthCast of the previous step, and
// only then are both worked out again.
void AS_ActionCamera::fixedUpdate() {
  engine::GameObject& me = go();
  if (ObjectLookAt) lookAtPosition = ObjectLookAt->position();
  if (!onWallCollision) {
    me.setPosition(engine::lerp(me.position(), cameraPosition - me.forward() * BaseDistance, 0.5f));
  } else {
    me.setPosition(lookAtPosition - me.forward() * lengthCast);
    cameraPosition = me.position();
  }
  // FOVspeed 1 halves the gap per step; at 0.1 a change from 60 to 10 goes 57.5, then 55.125.
  if (MainCamera) MainCamera->fieldOfView = engine::mathf::lerp(MainCamera->fieldOfView, FOVTarget, FOVspeed * 0.5f);
  if (MainCamera && MainCamera->enabled())
    if (auto input = FPSInputController::instance)
      if (input->zoomimage) input->zoomimage->setActive(false);
  const engine::Vec3 lookAt = lookAtPosition + LookAtOffset;
  if ((lookAt - me.position()).length() > engine::kEpsilon) me.lookAt(lookAt);
  if (Follow) cameraPosition = lookAtPosition - me.forward() * lengthCast + CameraOffset;
  lengthCast = Length * LengthMult;

  onWallCollision = false;
  if (InAction) {
    // Cast from the looked-at point back to the camera, so the nearest hit is the wall that first
    // blocks the view. reach adds ColliderOffset to notice a wall just behind the camera too.
    const engine::Vec3 towards = me.position() - lookAt;
    const float reach = towards.length() + ColliderOffset;
    if (towards.length() > engine::kEpsilon) {
      std::vector<engine::RaycastHit> hits;
      engine::PhysicsWorld::of(world()).raycastAll(lookAt, towards, reach, hits, ~engine::layerBit(IgnoreCameraLayer));
      float nearest = reach + 1.0f;
      for (const auto& hit : hits) {
        if (!hit.collider) continue;
        const engine::GameObject& o = hit.collider->go();
        if (&o == &me || o.getComponent<kit::HitReceiver>()) continue;
        nearest = std::min(nearest, hit.distance);
      }
      if (nearest <= reach) {
        lengthCast = nearest;
        onWallCollision = true;
      }
    }
  }
  if (!CollisionEnabled) onWallCollision = false;
}

// The follow-the-bullet preset ---------------------------------------------------------------------

namespace {

// A hit zone carries the tag "Flesh"; the kind of target is its body's tag, further up.
const engine::GameObject& bodyOfReceiver(const engine::GameObject& receiver) {
  // Climbs until a parent has another tag; without one the receiver itself is returned, so the
  // caller gets an object either way.
  const engine::GameObject* at = &receiver;
  while (at && (at->tag() == "Flesh" || at->tag() == "Untagged")) {
    auto up = at->parent();
    at = up ? up.get() : nullptr;
  }
  return at ? *at : receiver;
}

}  // namespace

void AP_BulletFollowPreset::start() {
  auto found = world().findObjectsOfType<AS_ActionCamera>(true);
  if (!found.empty()) camera = found.front();
}

bool AP_BulletFollowPreset::Eligible(const engine::GameObject& receiver, bool forHit) {
  const std::string& tag = bodyOfReceiver(receiver).tag();
  auto gp = GamePlay::instance;
  if (tag == "Enemy") return true;
  if (tag == "Hunt") return !forHit;
  if (tag == "prisoner") return gp.assigned() && gp->prisonerCount > 6;
  if (tag == "boatman") return gp.assigned() && gp->BoatCount >= 1;
  return false;
}

void AP_BulletFollowPreset::slow(float timeScale, float seconds) { camera->Slowmotion(timeScale, seconds); }

// Runs for targets that are not followed too. It has to come after SetPosition() in the callers:
// Detected is still false at the first detection, so the camera jumps there, and at later ones it
// glides.
void AP_BulletFollowPreset::baseDetected(AS_Bullet& bullet, engine::GameObject& receiver) {
  camera->BaseDistance = baseDistance;
  camera->Detected = true;
  camera->ObjectLookAtRoot = receiver.root();
  camera->TargetShouldHit = receiver.self();
  camera->PositionFirstDetect = bullet.go().position();
}

void AP_BulletFollowPreset::baseHit(engine::Vec3 point) {
  camera->BaseDistance = baseDistance;
  camera->HitTarget = true;
  camera->PositionHit = point;
}

void AP_BulletFollowPreset::Shoot(AS_Bullet& bullet) {
  if (!camera) return;
  detected = false;
  camera->FOVTarget = 20.0f;
  // Only prepares the camera; the view changes when ActionBullet() is called. InAction must be
  // false for FirstDetected() to frame this bullet.
  camera->InAction = false;
  camera->ObjectLookAt = bullet.gameObject();
  camera->go().setPosition(bullet.go().position());
  camera->BaseDistance = baseDistance;
  camera->CurrentBullet = bullet.gameObject();
}

void AP_BulletFollowPreset::FirstDetected(AS_Bullet& bullet, engine::GameObject& receiver) {
  if (!camera) return;
  if (!camera->InAction && Eligible(receiver, false)) {
    engine::GameObject& b = bullet.go();
    camera->ObjectLookAt = bullet.gameObject();
    camera->Follow = true;
    camera->ActionBullet(10.0f);
    camera->SlowmotionNow(0.5f, 3.0f);
    camera->LengthMult = 0.1f;
    camera->SetPosition(b.position() + b.right() - b.forward(), camera->Detected);
    camera->CameraOffset = (b.right() - b.forward()) * 0.2f;
    detected = true;
  }
  baseDetected(bullet, receiver);
}

void AP_BulletFollowPreset::TargetDetected(AS_Bullet& bullet, engine::GameObject& receiver) {
  if (!camera) return;
  if (!camera->HitTarget && Eligible(receiver, false)) {
    engine::GameObject& b = bullet.go();
    camera->Follow = true;
    camera->ActionBullet(10.0f);
    slow(0.015f, 10.0f);
    camera->LengthMult = 0.1f;
    camera->FOVTarget = 10.0f;
    camera->FOVspeed = 0.1f;
    camera->SetPosition(b.position() + b.right() - b.forward(), camera->Detected);
    camera->CameraOffset = b.right() * 0.2f - b.forward();
  }
  baseDetected(bullet, receiver);
}

void AP_BulletFollowPreset::TargetHited(AS_Bullet& bullet, engine::Vec3 point) {
  if (!camera) return;
  // A newer bullet may already be the one looked at, so only this bullet's reference is dropped.
  // The camera then keeps looking at the last known point.
  if (camera->ObjectLookAt == bullet.gameObject()) camera->ObjectLookAt = nullptr;
  baseHit(point);
}

void AP_BulletFollowPreset::TargetHitedBy(AS_Bullet& bullet, engine::GameObject& receiver, engine::Vec3 point) {
  if (!camera) return;
  if (camera->ObjectLookAt == bullet.gameObject()) camera->ObjectLookAt = nullptr;
  if (Eligible(receiver, true)) {
    engine::GameObject& b = bullet.go();
    camera->ActionBullet(2.0f);
    camera->SlowmotionNow(0.1f, 1.6f);
    camera->Follow = false;
    camera->lookAtPosition = point;
    // Without a flight view the camera cuts to 5 units short of the hit point along the bullet's
    // direction; after one it moves beside the bullet and returns to the resting field of view.
    if (!detected) {
      camera->FOVspeed = 1.0f;
      camera->FOVTarget = 20.0f;
      camera->go().setPosition(point - b.forward() * 5.0f);
      camera->cameraPosition = point - b.forward() * 5.0f;
    } else {
      camera->go().setPosition(b.position() + b.right());
      camera->cameraPosition = b.position() + b.right();
      camera->CameraOffset = {};
      camera->FOVspeed = 1.0f;
      camera->FOVTarget = camera->fovTemp;
    }
  }
  // HitTarget has to be set before OnBulletDestroy(), or BulletGone() would end the action at
  // once.
  baseHit(point);
}

void AP_BulletFollowPreset::OnBulletDestroy(AS_Bullet&) {
  if (camera) camera->BulletGone(baseDistance);
}
