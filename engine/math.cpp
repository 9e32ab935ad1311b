/*
 * Carries out the vector, quaternion, colour and angle operations too large to sit inline. Nothing
 * is kept between calls; smoothDamp's velocity belongs to the caller. Angles cross the interface
 * in degrees and become radians just around the trigonometric calls. Rotations are made from an
 * axis and half angle by turnAbout, or from three axes by fromBasis. rotateTowards measures with
 * angle and hands a fraction to slerp, which passes nearly equal rotations on to lerp.
 */
#include "engine/math.h"

namespace engine {

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = d.length();
  // The second test guards the division below when the points coincide and maxDelta is negative.
  if (len <= maxDelta || len < kEpsilon) return target;
  return current + d / len * maxDelta;
}

float angle(Vec3 from, Vec3 to) {
  float denom = std::sqrt(from.sqrLength() * to.sqrLength());
  // A zero-length vector has no direction, so the angle is reported as 0 instead of dividing by
  // zero.
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  float c = std::clamp(dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  float a = angle(from, to);
  // From right to up about forward, the cross product is (0, 0, 1) and s is 1, giving +90;
  // swapping the vectors gives -90. When s is 0, as for opposite vectors, the angle stays
  // positive.
  float s = dot(axis, cross(from, to));
  return s < 0 ? -a : a;
}

Vec3 projectOnPlane(Vec3 v, Vec3 n) {
  float sq = n.sqrLength();
  if (sq < kEpsilon) return v;
  // Dividing by the squared length lets n have any length: v (1, 2, 3) with n (0, 2, 0) gives 4 /
  // 4, so n is subtracted once, leaving (1, 0, 3).
  return v - n * (dot(v, n) / sq);
}

namespace {

// A turn about an axis already of unit length. No turn (the unmoved axes of most Euler angles: a
// person's limbs swing about one) needs no sine and cosine: sin(+-0) is +-0 and cos(+-0) is 1, so
// the result is the same to the bit.
Quat turnAbout(float deg, Vec3 unitAxis) {
  const float h = deg * kDeg2Rad * 0.5f;
  const float s = h == 0.0f ? h : std::sin(h);
  const float c = h == 0.0f ? 1.0f : std::cos(h);
  return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, c};
}

}  // namespace

Quat Quat::angleAxis(float deg, Vec3 axis) { return turnAbout(deg, axis.normalized()); }

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
  // Applied Z first, then X, then Y: q = qy * qx * qz. The three axes are exactly of unit length.
  return turnAbout(yDeg, Vec3::up()) * turnAbout(xDeg, Vec3::right()) * turnAbout(zDeg, Vec3::forward());
}

Quat Quat::normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < kEpsilon) return identity();
  return {x / l, y / l, z / l, w / l};
}

static Quat fromBasis(Vec3 xa, Vec3 ya, Vec3 za) {
  // Columns of the rotation matrix are the rotated X, Y, Z axes.
  float m00 = xa.x, m01 = ya.x, m02 = za.x;
  float m10 = xa.y, m11 = ya.y, m12 = za.y;
  float m20 = xa.z, m21 = ya.z, m22 = za.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch solves first for a component that is large enough to divide by; s is four times
  // that component. The identity has trace 3, so s = 4 and w = 1. A half turn about Y has trace -1
  // and takes the m11 branch, with y = 1. The axes must be perpendicular and of unit length.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 z = forward.normalized();
  if (z.sqrLength() < kEpsilon) return identity();
  Vec3 xa = cross(up, z);
  if (xa.sqrLength() < 1e-10f) {
    // Forward is parallel to up: pick any perpendicular right axis.
    xa = cross(std::abs(z.y) < 0.9f ? Vec3::up() : Vec3::forward(), z);
  }
  xa = xa.normalized();
  // z and xa are perpendicular unit vectors, so their cross product needs no normalizing.
  Vec3 ya = cross(z, xa);
  return fromBasis(xa, ya, z);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
  Vec3 f = from.normalized(), t = to.normalized();
  float d = dot(f, t);
  if (d > 1.0f - 1e-6f) return identity();
  // Opposite vectors have a zero cross product, so any perpendicular axis serves for the half
  // turn. Right fails when f lies along X, and up then takes its place.
  if (d < -1.0f + 1e-6f) {
    Vec3 axis = cross(Vec3::right(), f);
    if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::up(), f);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = cross(f, t);
  // The cross product and 1 + d are the sine and cosine of the half angle times one common factor,
  // which normalizing removes. A zero input vector gives the identity.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

static float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative angle plus 360 can round to 360 itself; snapping to 0 keeps the result below
  // 360.
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

Vec3 Quat::eulerAngles() const {
  // Rotation matrix entries of R = Ry * Rx * Rz: m12 = -sin(x), m02/m22 give y, m10/m11 give z.
  Quat q = normalized();
  float m02 = 2 * (q.x * q.z + q.w * q.y);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  float m10 = 2 * (q.x * q.y + q.w * q.z);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  // The four entries used here share the factor cos(x), which fades to nothing near 90 degrees and
  // leaves atan2 with noise. The limit is reached at about 89.2 degrees.
  if (std::abs(sx) < 0.9999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: fold the whole yaw/roll into Y.
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

// The order matters: a * b turns a vector by b first and then by a.
Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates without building a matrix; q must be of unit length. A quarter turn about Y takes (0, 0,
// 1) to (1, 0, 0).
Vec3 operator*(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * q.w + cross(u, t);
}

float angle(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  float d = std::min(std::abs(dot(a.normalized(), b.normalized())), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float d = dot(a, b);
  // Negating b keeps its rotation but takes the shorter way round.
  if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  // Close rotations make sin(th) too small to divide by. This also keeps a dot product rounded
  // above 1 away from acos.
  if (d > 0.9995f) return lerp(a, b, t);
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat lerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
  float a = angle(from, to);
  // angle returns 0 below roughly 0.16 degrees, so a last small step lands exactly on the target.
  if (a < 1e-4f) return to;
  return slerp(from, to, std::min(1.0f, maxDegrees / a));
}

Color lerp(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace mathf {
float deltaAngle(float a, float b) {
  // From 350 to 10 the difference -340 repeats to 20; from 10 to 350 it is 340, which becomes -20.
  float d = repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
float moveTowardsAngle(float c, float t, float maxDelta) {
  float d = deltaAngle(c, t);
  // Returns t as given, not c + d, which may differ from it by whole turns.
  if (-maxDelta < d && d < maxDelta) return t;
  return moveTowards(c, c + d, maxDelta);
}
float pingPong(float t, float length) {
  // With length 3, t = 4 gives 3 - |4 - 3| = 2, on the way back down.
  t = repeat(t, length * 2.0f);
  return length - std::abs(t - length);
}
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x), the decay of a critically damped spring, without calling exp.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float maxChange = maxSpeed * smoothTime;
  change = std::clamp(change, -maxChange, maxChange);
  float t2 = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = t2 + (change + temp) * e;
  // Both sides agree when the step has reached or passed the target, so the value is pinned there
  // to prevent oscillation.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}
}  // namespace mathf

}  // namespace engine
