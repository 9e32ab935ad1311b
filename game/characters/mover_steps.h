#pragma once
// The straight step of the simple movers: towards a point without passing it, facing it.

#include "engine/game_object.h"

namespace movers {

inline void stepTowards(engine::GameObject& o, engine::Vec3 goal, float maxStep) {
  const engine::Vec3 p = o.position();
  const engine::Vec3 d = goal - p;
  const float len = d.length();
  o.setPosition(len <= maxStep ? goal : p + d * (maxStep / len));
  if ((goal - o.position()).length() > engine::kEpsilon) o.lookAt(goal);
}

}  // namespace movers
