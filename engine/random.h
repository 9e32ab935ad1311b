#pragma once
// The world's one seeded generator. Same seed, same sequence.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : gen_(seed) {}
  void seed(std::uint32_t s) { gen_.seed(s); }
  // [low, high); returns low when high <= low.
  int range(int low, int high);
  // [low, high], both ends included.
  float range(float low, float high);
  // [0, 1]
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937 gen_;
};

}  // namespace engine
