/*
 * Eases yaw and height towards the target's, rebuilds the camera position from them, and turns the
 * view to the target last, once the position is final.
 */
#include "game/frontend/smooth_follow.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

void SmoothFollow::awake() { instance = self<SmoothFollow>(); }

void SmoothFollow::lateUpdate() {
  if (!target) return;
  const float dt = world().time().deltaTime;
  const float wantedYaw = target->eulerAngles().y;
  const float wantedHeight = target->position().y + height;
  float yaw = go().eulerAngles().y;
  float h = go().position().y;

  // The limit of 1 stops a long frame from overshooting: damping 3 over 0.5 s gives 1.5, held at
  // 1.
  const float rt = std::clamp(rotationDamping * dt, 0.0f, 1.0f);
  // Takes the short way round: from 350 to 10 degrees the difference is -340, which becomes 20.
  float delta = std::fmod(wantedYaw - yaw, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  yaw += delta * rt;
  h += (wantedHeight - h) * std::clamp(heightDamping * dt, 0.0f, 1.0f);

  const float rad = yaw * 3.14159265358979f / 180.0f;
  const engine::Vec3 forward{std::sin(rad), 0.0f, std::cos(rad)};
  engine::Vec3 p = target->position() - forward * distance;
  p.y = h;
  go().setPosition(p);
  go().lookAt(target->position());
}
