/*
 * Maps raw generator output onto integer and float ranges, advancing the shared sequence with each
 * draw.
 */
#include "engine/random.h"

namespace engine {

int Random::range(int low, int high) {
  if (high <= low) return low;
  std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low);
  // Rejection sampling keeps every value equally likely.
  std::uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
  std::uint32_t r;
  // For span 10 the limit is 4294967290; the few draws from there up would favour low remainders,
  // so they are redrawn.
  do { r = static_cast<std::uint32_t>(gen_()); } while (r >= limit);
  return static_cast<int>(low + static_cast<std::int64_t>(r % span));
}

float Random::range(float low, float high) {
  double u = static_cast<double>(gen_()) / static_cast<double>(UINT32_MAX);  // [0, 1] inclusive
  return static_cast<float>(low + (static_cast<double>(high) - low) * u);
}

}  // namespace engine
