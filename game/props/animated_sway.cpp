/*
 * Sets a part's local turn from its animator's progress.
 */
#include "game/props/animated_sway.h"

#include <cmath>

void AnimatedSway::lateUpdate() {
  if (!part) return;
  float k = 0.0f;
  if (animator && animator->currentStateName() == state) {
    // Only the fraction of the loop counts: 2.25 is a quarter turn, giving k = 1, or 0.5 when
    // oneWay.
    const float phase = 6.2831853f * (animator->normalizedTime() - std::floor(animator->normalizedTime()));
    k = oneWay ? 0.5f - 0.5f * std::cos(phase) : std::sin(phase);
  }
  part->setLocalEulerAngles(rest + amplitude * k);
}
