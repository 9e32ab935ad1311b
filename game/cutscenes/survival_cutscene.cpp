#include "game/cutscenes/survival_cutscene.h"

#include "engine/world.h"

void SurvivalCutscene::update() {
  if (scenes.size() < 2 || !scenes[1].act || !scenes[1].scene) return;
  const auto& shot = *scenes[1].scene;
  if (shot.childCount() < 2) return;
  const float dt = world().time().deltaTime;
  for (int i = 0; i < 2; ++i) {
    auto actor = shot.child(i);
    if (!actor) continue;
    // The world-space backward step is applied in the actor's own axes.
    actor->translate(-actor->forward() * (8.0f * dt), engine::Space::Self);
  }
}
