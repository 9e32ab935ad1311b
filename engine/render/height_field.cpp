/*
 * Reads ground height between grid vertices and derives surface normals from those same height
 * samples, so both follow the clamped edge.
 */
#include "engine/render/height_field.h"

#include <algorithm>
#include <cmath>

namespace engine {

float HeightField::heightAt(float x, float z) const {
  if (!valid()) return 0.0f;
  float fx = std::clamp(x / cellSize, 0.0f, static_cast<float>(columns - 1));
  float fz = std::clamp(z / cellSize, 0.0f, static_cast<float>(rows - 1));
  // Stopping at columns - 2 keeps c0 + 1 inside the row; at the far edge fx = columns - 1 then
  // gives tx = 1, the last vertex.
  int c0 = std::min(static_cast<int>(fx), columns - 2), r0 = std::min(static_cast<int>(fz), rows - 2);
  float tx = fx - c0, tz = fz - r0;
  float a = mathf::lerpUnclamped(at(c0, r0), at(c0 + 1, r0), tx);
  float b = mathf::lerpUnclamped(at(c0, r0 + 1), at(c0 + 1, r0 + 1), tx);
  return mathf::lerpUnclamped(a, b, tz);
}

Vec3 HeightField::normalAt(float x, float z) const {
  float e = cellSize;
  float dx = heightAt(x + e, z) - heightAt(x - e, z);
  float dz = heightAt(x, z + e) - heightAt(x, z - e);
  return Vec3{-dx, 2 * e, -dz}.normalized();
}

}  // namespace engine
