#pragma once
// Puts a Campaign level's cast into its content root: soldiers with their roles (guards, patrols,
// runners, shooters), civilians with their rounds and flee points, mines, walker spawners and
// animals. Route points are set on the ground of the landscape.

#include "content/landscape.h"
#include "content/level_table.h"
#include "engine/world.h"

namespace content {

void buildLevelCast(engine::World& world, const engine::Ref<engine::GameObject>& levelRoot, const LevelSpec& level,
                    const LandscapeSite& site);

}  // namespace content
