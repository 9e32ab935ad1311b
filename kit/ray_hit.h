#pragma once
// What a ray cast reports of one hit, as bullets hand it to hit receivers.

#include "engine/game_object.h"

namespace kit {

struct RayHit {
  engine::Vec3 point;     // world
  engine::Vec3 normal;    // unit, out of the surface
  float distance = 0.0f;  // from the ray's origin, units
  engine::Ref<engine::GameObject> object;  // the collider's object
};

}  // namespace kit
