#include "app/window/ground_detail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/math.h"

namespace app {

namespace {

// Directions around the eye in equal sectors; a box covers only the sectors wholly within its
// footprint's span, and a box is tested against every sector its span touches.
constexpr int kSectors = 1024;
constexpr float kSectorWidth = 2.0f * engine::kPi / kSectors;

int sector(int k) { return ((k % kSectors) + kSectors) % kSectors; }
float fromTurn(float angle) { return (angle + engine::kPi) / kSectorWidth; }  // in sectors

}  // namespace

GroundOutline::Span GroundOutline::spanOf(engine::Vec3 eye, const engine::GroundPart& b) {
  Span s{};
  const float nx = std::clamp(eye.x, b.min.x, b.max.x) - eye.x, nz = std::clamp(eye.z, b.min.z, b.max.z) - eye.z;
  s.near = std::sqrt(nx * nx + nz * nz);
  s.underEye = eye.x >= b.min.x && eye.x <= b.max.x && eye.z >= b.min.z && eye.z <= b.max.z;
  if (s.underEye) return s;
  // The footprint holds no eye, so its corners span less than half a turn about the direction
  // of its centre; the extreme directions pass through corners.
  const float centre = std::atan2(0.5f * (b.min.x + b.max.x) - eye.x, 0.5f * (b.min.z + b.max.z) - eye.z);
  float lo = 0, hi = 0;
  for (float x : {b.min.x, b.max.x})
    for (float z : {b.min.z, b.max.z}) {
      float d = std::atan2(x - eye.x, z - eye.z) - centre;
      if (d > engine::kPi) d -= 2.0f * engine::kPi;
      if (d < -engine::kPi) d += 2.0f * engine::kPi;
      lo = std::min(lo, d);
      hi = std::max(hi, d);
      s.far = std::max(s.far, std::hypot(x - eye.x, z - eye.z));
    }
  s.from = centre + lo;
  s.to = centre + hi;
  return s;
}

void GroundOutline::covered(engine::Vec3 eye, std::span<const engine::GroundPart> parts, float margin,
                            std::vector<std::uint8_t>& out) {
  out.assign(parts.size(), 0);
  // The steepest slope below which every ray of a sector meets ground. A ray through a footprint
  // leaves it at most `far` away, and at least `near`: if it is below the surface there, it has
  // gone under the surface somewhere on the way from the eye, which is above it.
  std::array<float, kSectors> cover;
  cover.fill(-std::numeric_limits<float>::infinity());
  spans_.clear();
  for (const engine::GroundPart& b : parts) {
    const Span s = spans_.emplace_back(spanOf(eye, b));
    if (s.underEye) continue;
    // The ray leaves through an edge not turned to the eye, where the surface is no lower than
    // that edge's lowest point.
    const bool leaves[4] = {eye.x >= b.min.x, eye.x <= b.max.x, eye.z >= b.min.z, eye.z <= b.max.z};
    float low = b.max.y;
    for (int e = 0; e < 4; ++e)
      if (leaves[e]) low = std::min(low, b.edgeLow[e]);
    const float rise = low - eye.y;
    const float slope = rise / (rise >= 0 ? s.far : s.near);
    const int first = static_cast<int>(std::ceil(fromTurn(s.from))), last = static_cast<int>(std::floor(fromTurn(s.to))) - 1;
    for (int k = first; k <= last; ++k) cover[sector(k)] = std::max(cover[sector(k)], slope);
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Span& s = spans_[i];
    if (s.underEye) continue;
    // The steepest any point of the part can appear from the eye.
    const float rise = parts[i].max.y - eye.y;
    const float top = rise / (rise >= 0 ? s.near : s.far) + margin;
    const int first = static_cast<int>(std::floor(fromTurn(s.from))), last = static_cast<int>(std::floor(fromTurn(s.to)));
    bool all = true;
    for (int k = first; k <= last && all; ++k) all = cover[sector(k)] > top;
    out[i] = all ? 1 : 0;
  }
}

void closeSlits(std::span<const engine::GroundPart> boxes, std::span<const float> nearDistance, std::span<int> level) {
  auto touch = [](const engine::GroundPart& a, const engine::GroundPart& b) {
    const float slack = 1e-3f * std::max(a.max.x - a.min.x, a.max.z - a.min.z);
    return a.min.x <= b.max.x + slack && b.min.x <= a.max.x + slack && a.min.z <= b.max.z + slack &&
           b.min.z <= a.max.z + slack;
  };
  // Pieces only become full, so this ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (level[i] == 0) continue;
      for (std::size_t j = 0; j < boxes.size(); ++j)
        if (i != j && level[j] == 0 && nearDistance[i] <= nearDistance[j] && touch(boxes[i], boxes[j])) {
          level[i] = 0;
          changed = true;
          break;
        }
    }
  }
}

}  // namespace app
