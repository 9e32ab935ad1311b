#include "kit/first_person_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/physics/character_controller.h"
#include "engine/render/mesh_renderer.h"
#include "engine/world.h"
#include "kit/kit_weapon.h"

namespace kit {

namespace {

// Kick and roll lose this share of what remains every frame.
constexpr float kEaseBackPerFrame = 1.0f / 20.0f;
// Units per second.
constexpr float kGroundStick = 1.0f;

// Euler angles come back in [0, 360); the pitch is kept in (-180, 180].
float signedDegrees(float deg) { return deg > 180.0f ? deg - 360.0f : deg; }

// A small hash so that every seed gives its own phases and frequency ratios without touching the
// world's random sequence.
float seededUnit(std::uint32_t seed, std::uint32_t salt) {
  std::uint32_t x = seed * 0x9E3779B9u + salt * 0x85EBCA6Bu + 0x632BE5ABu;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);  // [0, 1]
}

}  // namespace

void FirstPersonController::awake() {
  if (!head) {
    if (auto cam = go().getComponentInChildren<engine::Camera>(true)) head = cam->gameObject();
  }
  yaw_ = signedDegrees(go().eulerAngles().y);
  const float startPitch =
      (head && head.get() != &go()) ? head->localEulerAngles().x : go().eulerAngles().x;
  pitch_ = std::clamp(signedDegrees(startPitch), minPitch, maxPitch);
  groundHeight_ = go().position().y;
  breath_ = std::clamp(breathTarget, 0.0f, 1.0f);
}

engine::GameObject& FirstPersonController::pitchObject() const { return head ? *head : go(); }

void FirstPersonController::setView(float yawDegrees, float pitchDegrees) {
  yaw_ = yawDegrees;
  pitch_ = std::clamp(pitchDegrees, minPitch, maxPitch);
  applyView();
}

void FirstPersonController::lateUpdate() {
  const auto& time = world().time();
  const float dt = time.deltaTime;
  applyLook();
  breath_ = engine::mathf::moveTowards(breath_, std::clamp(breathTarget, 0.0f, 1.0f), breathRate * dt);
  wobble_ = aimWobble ? sampleWobble(time.time) : engine::Vec2{};
  applyView();
  // Ease after showing, so a kick is seen at full height in the frame it was given.
  viewKick -= viewKick * kEaseBackPerFrame;
  cameraRotationOffset -= cameraRotationOffset * kEaseBackPerFrame;
  applyMovement(dt);
}

void FirstPersonController::applyLook() {
  const float speed = lookSpeed * std::max(lookScale, 0.0f);
  const float turn = lookDirection.x * speed * sensitivityX;
  const float lift = lookDirection.y * speed * sensitivityY * pitchSign;
  yaw_ = std::remainder(yaw_ + turn, 360.0f);
  const float before = pitch_;
  pitch_ = std::clamp(pitch_ - lift, minPitch, maxPitch);
  lastViewChange = {turn, before - pitch_};
}

engine::Vec2 FirstPersonController::sampleWobble(double t) const {
  // Two incommensurate sines per axis: smooth, never quite repeating, bounded by the weights' sum.
  auto axis = [&](std::uint32_t salt) {
    const float f1 = wobbleFrequency * (0.8f + 0.4f * seededUnit(wobbleSeed, salt));
    const float f2 = wobbleFrequency * (1.7f + 0.6f * seededUnit(wobbleSeed, salt + 1));
    const float p1 = 2.0f * engine::kPi * seededUnit(wobbleSeed, salt + 2);
    const float p2 = 2.0f * engine::kPi * seededUnit(wobbleSeed, salt + 3);
    const double w = 2.0 * engine::kPi * t;
    return static_cast<float>(0.65 * std::sin(w * f1 + p1) + 0.35 * std::sin(w * f2 + p2));
  };
  const float held = std::clamp(heldWobble, 0.0f, 1.0f);
  const float scale = wobbleAmount * (held + (1.0f - held) * breath_);
  return {axis(0) * scale, axis(4) * scale};
}

void FirstPersonController::applyView() {
  // Positive Euler x pitches the view down, so lifts (kick, wobble up) are subtracted.
  const float viewPitch = pitch_ - viewKick - wobble_.y + cameraRotationOffset.x;
  const float viewTurn = wobble_.x + cameraRotationOffset.y;
  const float roll = cameraRotationOffset.z;
  engine::GameObject& pitched = pitchObject();
  if (&pitched == &go()) {
    go().setRotation(engine::Quat::euler(viewPitch, yaw_ + viewTurn, roll));
  } else {
    go().setRotation(engine::Quat::euler(0.0f, yaw_, 0.0f));
    pitched.setLocalRotation(engine::Quat::euler(viewPitch, viewTurn, roll));
  }
}

void FirstPersonController::applyMovement(float dt) {
  if (dt <= 0.0f) return;
  engine::Vec3 local{moveInput_.x, 0.0f, moveInput_.z};
  if (local.sqrLength() > 1.0f) local = local.normalized();
  const engine::Quat facing = engine::Quat::euler(0.0f, yaw_, 0.0f);
  engine::Vec3 horizontal = facing * local * (moveSpeed * boostMultiplier);

  if (auto body = getComponent<engine::CharacterController>()) {
    if (body->isGrounded()) {
      // A small downward speed keeps the capsule pressed onto the ground, so slopes do not
      // make it hop.
      verticalSpeed_ = jump ? jumpSpeed : -kGroundStick;
    }
    verticalSpeed_ -= gravity * dt;
    body->move(horizontal * dt + engine::Vec3{0.0f, verticalSpeed_ * dt, 0.0f});
    grounded_ = body->isGrounded();
    velocity_ = body->velocity();
    return;
  }

  // Without a character controller the rig walks on the plane it stands on, which is enough for
  // rigs that never leave their firing position.
  if (grounded_ && jump) {
    verticalSpeed_ = jumpSpeed;
    grounded_ = false;
  }
  if (!grounded_) verticalSpeed_ -= gravity * dt;

  const engine::Vec3 start = go().position();
  engine::Vec3 next = start + horizontal * dt + engine::Vec3{0.0f, verticalSpeed_ * dt, 0.0f};
  if (grounded_) groundHeight_ = start.y;
  if (!grounded_ && next.y <= groundHeight_) {
    next.y = groundHeight_;
    verticalSpeed_ = 0.0f;
    grounded_ = true;
  }
  go().setPosition(next);
  velocity_ = (next - start) / dt;
}

void FirstPersonController::setRifleViewVisible(bool visible) {
  // Asked every frame by the rifle; the models' renderers only change when the answer does.
  if (visible == rifleViewVisible_) return;
  rifleViewVisible_ = visible;
  auto show = [visible](engine::MeshRenderer& r) { r.visible = visible; };
  if (rifleView) {
    rifleView->forEachComponentInChildren<engine::MeshRenderer>(show, true);
    return;
  }
  go().forEachComponentInChildren<KitWeapon>(
      [&](KitWeapon& w) { w.go().forEachComponentInChildren<engine::MeshRenderer>(show, true); }, true);
}

}  // namespace kit
