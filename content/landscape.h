#pragma once
// The place a mission plays in: height-field ground with hills on the horizon, buildings, cover,
// rocks and trees between 25 and 600 units out, and the raised vantage point the player starts
// on, in the look of one of the five landscapes (Desert, DesertNight, Tropical, Volcanic,
// African). Nothing is built on or in front of the people the player has to see from the vantage
// point, so every target stays in sight.

#include <string>
#include <vector>

#include "content/level_table.h"
#include "engine/world.h"
#include "game/frontend/mode_selection.h"

namespace content {

struct LandscapeSite {
  std::string name;  // one of the five; any other name builds the Desert
  // Where the player stands: the top of the vantage point, units. Its eye is 1.6 units higher.
  engine::Vec3 vantage{0.0f, 8.0f, 0.0f};
  // Feet of the people and creatures the player must be able to see from the vantage point: the
  // ground is level (height 0) under them and no scenery stands on or in front of them.
  std::vector<engine::Vec3> keepInView;
  // Ground kept level (height 0) and free of scenery within `radius` units of `centre`: where a
  // level's own props, roads and waters stand.
  struct Patch {
    engine::Vec3 centre;
    float radius = 0.0f;
  };
  std::vector<Patch> keepClear;
  // Varies the scatter and the hills between levels that share a landscape; 0 for the modes.
  int layout = 0;
};

// Ground height at world (x, z) of a site, units: what the ground mesh and its collider follow.
float landscapeGroundHeight(const LandscapeSite& site, float x, float z);

// The site of a mission: Survival and Hunter from their set-ups, a Campaign level from its
// landscape and its own layout, keeping its people in view. A level outside the table gets the
// Desert with nothing to keep in view.
LandscapeSite landscapeSiteFor(const GameplayData& data, ModeSelection::ModeType mode, int level);

// Builds the site under a new root object named "Landscape" (or `parent`'s child when given) and
// returns the root. The sky, ambient light and fog are the environment setting's to choose. Scenery is static: merged meshes to draw and
// box colliders so that bullets stop at it and navigation walks around it.
engine::Ref<engine::GameObject> buildLandscape(engine::World& world, const LandscapeSite& site,
                                               const engine::Ref<engine::GameObject>& parent = {});

}  // namespace content
