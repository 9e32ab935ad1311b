#pragma once
// Internal to engine/anim: which animation events a state or clip passes in one step.

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace engine {

// Events at normalised times passed when moving from `from` to `to`, appended in time order.
// A looping state passes each event once per loop; a one-shot only in its first pass. An event at
// 0 fires as the state starts. The names point into `events`.
void collectCrossings(const std::vector<AnimationEvent>& events, bool loop, float from, float to,
                      std::vector<std::pair<float, const std::string*>>& out);

}  // namespace engine
