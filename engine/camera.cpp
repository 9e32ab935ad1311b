/*
 * Converts between screen pixels and world space for a perspective camera, and lists the camera
 * with its world while it is enabled. Pixels map to -1..1 on each axis, then scale by the tangent
 * of half the vertical field of view.
 */
#include "engine/camera.h"

#include <cmath>

#include "engine/world.h"

namespace engine {

void Camera::onEnable() { world().enabled<Camera>().add(*this); }
void Camera::onDisable() { world().enabled<Camera>().remove(*this); }

// On an 800 by 600 screen with a 90 degree field, pixel (800, 300) gives nx = 1, ny = 0 and the
// direction (1.33, 0, 1).
static Vec3 directionFor(const Camera& c, Vec2 screen, Vec2 size) {
  float aspect = size.y > 0 ? size.x / size.y : 1.0f;
  float tanHalf = std::tan(c.fieldOfView * 0.5f * kDeg2Rad);
  float nx = size.x > 0 ? (screen.x / size.x) * 2.0f - 1.0f : 0.0f;
  float ny = size.y > 0 ? (screen.y / size.y) * 2.0f - 1.0f : 0.0f;
  // Camera space: X right, Y up, Z forward; a point at depth 1.
  return Vec3{nx * tanHalf * aspect, ny * tanHalf, 1.0f};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen, Vec2 size) const {
  Vec3 local = directionFor(*this, {screen.x, screen.y}, size) * screen.z;
  return go().position() + go().rotation() * local;
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 size) const {
  Vec3 local = go().rotation().inverse() * (world - go().position());
  float aspect = size.y > 0 ? size.x / size.y : 1.0f;
  float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  // In the camera's own plane the divisions below have no finite result. Points behind the camera
  // do get pixels, but mirrored, so callers must check that z is positive.
  if (std::abs(local.z) < 1e-6f) return {0, 0, local.z};
  float nx = local.x / (local.z * tanHalf * aspect);
  float ny = local.y / (local.z * tanHalf);
  return {(nx + 1.0f) * 0.5f * size.x, (ny + 1.0f) * 0.5f * size.y, local.z};
}

Ray Camera::screenPointToRay(Vec2 screen, Vec2 size) const {
  Vec3 dir = go().rotation() * directionFor(*this, screen, size);
  return {go().position(), dir.normalized()};
}

Ray Camera::centreRay() const { return {go().position(), go().forward()}; }

}  // namespace engine
