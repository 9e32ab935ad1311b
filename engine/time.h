#pragma once
// The world's clocks. Scaled time stops when timeScale is 0; unscaled (real) time never does.

#include <cstdint>

namespace engine {

struct Time {
  float timeScale = 1.0f;          // [0, ...); 0 pauses scaled time, physics and deferred calls
  double time = 0.0;               // scaled seconds since start
  double unscaledTime = 0.0;       // real seconds since start
  double fixedTime = 0.0;          // scaled seconds of physics simulated
  float deltaTime = 0.0f;          // scaled length of this frame, seconds
  float unscaledDeltaTime = 0.0f;  // real length of this frame, seconds
  float fixedDeltaTime = 0.02f;    // physics step, seconds [Limit: > 0]
  float maximumDeltaTime = 1.0f / 3.0f;  // cap on one frame's real length, seconds
  std::int64_t frameCount = 0;
  bool inFixedStep = false;

  // The step length a hook should integrate with: the physics step inside physics hooks, else the
  // scaled frame length.
  float delta() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace engine
