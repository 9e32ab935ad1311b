#pragma once
// What makes a mission's place: the environment setting with the five landscapes (only the one the
// run plays in is built), the wind, the chosen Campaign level's own props and zones, the action
// camera with its preset, and the range and wind readout in the scope.

#include "content/landscape.h"
#include "content/level_table.h"
#include "engine/camera.h"
#include "engine/world.h"

namespace content {

// The landscape and environment of the selected mode and level, and the wind. Returns the site the
// landscape was built from (its ground heights are what people and props stand on).
LandscapeSite buildEnvironment(engine::World& world, const GameplayData& data);
// The props and zones of the selected Campaign level under its content object `levelObject`.
void buildLevelPlace(engine::World& world, const GameplayData& data, int level, const engine::Ref<engine::GameObject>& levelObject);
// The action camera and its follow preset.
void buildActionCamera(engine::World& world);
// Range and wind texts under the scope overlay, read from `camera`'s centre ray.
void buildScopeReadout(engine::World& world, const engine::Ref<engine::GameObject>& scopeOverlay,
                       const engine::Ref<engine::Camera>& camera);

void registerPlaceReport();

}  // namespace content
