/*
 * Animates a creature's limbs procedurally from how far its body moved since the last frame, so no
 * speed has to be passed in. Each update measures ground speed, advances the leg and tail phases,
 * then writes the local rotations. The animator only stops the motion or opens the jaw.
 */
#include "content/creature_gait.h"

#include <cmath>

#include "engine/world.h"

namespace content {
namespace {

// A turn of `degrees` about the local X axis, without the general Euler build.
engine::Quat aboutX(float degrees) {
  // A quaternion holds the sine and cosine of half the turn.
  const float half = degrees * 0.5f * engine::kDeg2Rad;
  return {std::sin(half), 0.0f, 0.0f, std::cos(half)};
}

}  // namespace

void CreatureGait::update() {
  const float dt = world().time().deltaTime;
  // Speed is distance over dt, so a paused frame must leave before the division.
  if (dt <= 0.0f) return;
  if (animator && animator->speed <= 0.0f) return;
  const engine::Vec3 p = go().position();
  float speed = 0.0f;
  if (hasLast_) {
    const engine::Vec3 d = p - last_;
    // Height is left out, so falling or rising does not swing the legs.
    speed = std::sqrt(d.x * d.x + d.z * d.z) / dt;
  }
  last_ = p;
  hasLast_ = true;

  constexpr float kTwoPi = 6.2831853f;
  if (scale_ <= 0.0f) scale_ = go().lossyScale().x;  // creatures keep their size
  const float scale = scale_;
  // With stride 2 and scale 1, covering 1 unit advances the phase by half a cycle, whatever the
  // frame rate.
  phase_ = std::fmod(phase_ + speed / (stride * scale) * kTwoPi * dt, kTwoPi);
  // At scale 1, speed 1 gives half the swing and 2 or more all of it; at 0 the legs return to
  // straight.
  const float amount = std::min(1.0f, speed / (2.0f * scale));
  const bool quadruped = legs.size() == 4;
  for (std::size_t i = 0; i < legs.size(); ++i) {
    auto leg = legs[i];
    if (!leg) continue;
    const bool against = quadruped ? (i == 1 || i == 2) : (i % 2 == 1);
    const float angle = std::sin(phase_ + (against ? 3.14159265f : 0.0f)) * swing * amount;
    leg->setLocalRotation(aboutX(angle));
  }
  sway_ = std::fmod(sway_ + (1.5f + speed * 0.3f) * dt, kTwoPi);
  if (tail) {
    const float half = std::sin(sway_) * 10.0f * 0.5f * engine::kDeg2Rad;
    tail->setLocalRotation({0.0f, std::sin(half), 0.0f, std::cos(half)});
  }
  if (jaw) {
    // The rest pose is taken before the first write; read later, it could already include the
    // opening.
    if (!jawRestKnown_) {
      jawRest_ = jaw->localRotation();
      jawRestKnown_ = true;
    }
    const bool biting = animator && animator->currentStateName() == "Attack";
    jaw->setLocalRotation(biting ? jawRest_ * engine::Quat::euler(jawOpen, 0, 0) : jawRest_);
  }
}

}  // namespace content
