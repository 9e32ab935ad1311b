#include "content/placeholder_scenes.h"

#include "engine/ui/ui_builders.h"

namespace content {

// Stand-ins until the front-end screens are built: a titled, empty screen, so that leaving the
// gameplay scene lands somewhere.
void registerPlaceholderScenes(engine::World& world) {
  for (const char* name : {"MainMenu", "GameOver"}) {
    if (world.hasScene(name)) continue;
    world.registerScene(name, [name](engine::World& w) {
      auto canvas = engine::ui::createCanvas(w, "Canvas")->gameObject();
      engine::ui::createText(w, "Title", canvas, {440, 300, 400, 80}, name, 40);
    });
  }
}

}  // namespace content
