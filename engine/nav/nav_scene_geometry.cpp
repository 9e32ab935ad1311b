#include "engine/nav/nav_geometry.h"

#include "engine/world.h"

namespace engine {

NavGeometry NavGeometry::fromWorld(const World& world) {
  NavGeometry out;
  return out;
}

}  // namespace engine
