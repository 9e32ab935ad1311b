#pragma once
// Column-major 4x4 matrices for the GL renderer. Camera space keeps the world's handedness
// (X right, Y up, Z forward), which is also GL's clip-space handedness, so nothing flips.

#include <array>
#include <cmath>

#include "engine/math.h"

namespace app {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

  float& at(int row, int column) { return m[column * 4 + row]; }
  float at(int row, int column) const { return m[column * 4 + row]; }

  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.at(rr, k) * b.at(k, c);
        r.at(rr, c) = s;
      }
    return r;
  }
  engine::Vec3 transformPoint(engine::Vec3 p) const {
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    engine::Vec3 r{at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                   at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                   at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    return std::abs(w) > 1e-12f ? r / w : r;
  }

  static Mat4 trs(engine::Vec3 t, engine::Quat q, engine::Vec3 s) {
    Mat4 r;
    engine::Vec3 ax = q * engine::Vec3{1, 0, 0}, ay = q * engine::Vec3{0, 1, 0}, az = q * engine::Vec3{0, 0, 1};
    ax *= s.x; ay *= s.y; az *= s.z;
    r.m = {ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, t.x, t.y, t.z, 1};
    return r;
  }
  // World to camera space for a camera at `position` with `rotation` (no scale).
  static Mat4 view(engine::Vec3 position, engine::Quat rotation) {
    engine::Vec3 ax = rotation * engine::Vec3{1, 0, 0}, ay = rotation * engine::Vec3{0, 1, 0},
                 az = rotation * engine::Vec3{0, 0, 1};
    Mat4 r;
    r.m = {ax.x, ay.x, az.x, 0, ax.y, ay.y, az.y, 0, ax.z, ay.z, az.z, 0,
           -engine::dot(ax, position), -engine::dot(ay, position), -engine::dot(az, position), 1};
    return r;
  }
  // Camera looks along +Z; depth maps near..far to -1..1.
  static Mat4 perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip) {
    float f = 1.0f / std::tan(verticalFovDegrees * 0.5f * engine::kDeg2Rad);
    Mat4 r;
    r.m = {};
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
    r.at(2, 3) = -2.0f * farClip * nearClip / (farClip - nearClip);
    r.at(3, 2) = 1.0f;
    return r;
  }
  // Pixels with the origin top-left to clip space.
  static Mat4 screen(float width, float height) {
    Mat4 r;
    r.at(0, 0) = 2.0f / width;
    r.at(1, 1) = -2.0f / height;
    r.at(0, 3) = -1.0f;
    r.at(1, 3) = 1.0f;
    return r;
  }
};

// Inverse transpose of the upper 3x3, column-major, for normals under non-uniform scale.
inline std::array<float, 9> normalMatrix(const Mat4& a) {
  float m00 = a.at(0, 0), m01 = a.at(0, 1), m02 = a.at(0, 2);
  float m10 = a.at(1, 0), m11 = a.at(1, 1), m12 = a.at(1, 2);
  float m20 = a.at(2, 0), m21 = a.at(2, 1), m22 = a.at(2, 2);
  float c00 = m11 * m22 - m12 * m21, c01 = m12 * m20 - m10 * m22, c02 = m10 * m21 - m11 * m20;
  float det = m00 * c00 + m01 * c01 + m02 * c02;
  float inv = std::abs(det) > 1e-20f ? 1.0f / det : 0.0f;
  // Cofactor matrix / det is the inverse transpose.
  std::array<float, 9> r{};
  auto set = [&](int row, int col, float v) { r[col * 3 + row] = v * inv; };
  set(0, 0, c00); set(0, 1, c01); set(0, 2, c02);
  set(1, 0, m02 * m21 - m01 * m22); set(1, 1, m00 * m22 - m02 * m20); set(1, 2, m01 * m20 - m00 * m21);
  set(2, 0, m01 * m12 - m02 * m11); set(2, 1, m02 * m10 - m00 * m12); set(2, 2, m00 * m11 - m01 * m10);
  return r;
}

}  // namespace app
