/*
 * Fills a world with its scene builders, report writers and script hooks, and turns launch choices
 * into the objects the front-end screens would have left. Registration comes first, then the
 * launch choices, then the first scene load, which reads what those choices left behind. The hooks
 * live in one process-wide set, and each call is handed the world it acts on. Failures come back
 * as text, with an empty string meaning success.
 */
#include "content/content.h"

#include "content/bodies.h"
#include "content/game_over_scene.h"
#include "content/gameplay_scene.h"
#include "content/front_end_scenes.h"
#include "content/level_place.h"
#include "content/level_table.h"
#include "content/predator_modes.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/mode_selection.h"
#include "game/frontend/vehicle_selection.h"

namespace content {

ScriptHooks& scriptHooks() {
  // Built on the first call and shared by every world in the process, so a hook set for one world
  // also serves the next.
  static ScriptHooks hooks;
  return hooks;
}

namespace {
// Scene builders register themselves here from their own files.
void registerEngineScenes(engine::World& world) {
  world.registerScene("Empty", [](engine::World&) {});
}
}  // namespace

void registerAll(engine::World& world) {
  registerEngineScenes(world);
  sceneHistory().clear();
  registerFrontEndScenes(world);
  registerFrontEndReport();
  world.registerScene(kGameplayScene, recordedScene(kGameplayScene, buildGameplayScene));
  registerGameplayReport();
  registerCharactersReport();
  registerPlaceReport();
  registerPredatorsReport();
  world.registerScene(kGameOverScene, recordedScene(kGameOverScene, buildGameOverScene));
  registerShotReport();
  registerAimHook();
  // The tap and slider hooks are filled in only when empty, so one installed beforehand survives
  // this call; the aim hook above is replaced each time.
  if (!scriptHooks().tap)
    scriptHooks().tap = [](engine::World& w, const std::string& name) -> std::string {
      return engine::UiSystem::tapObjectNamed(w, name) ? std::string() : "no visible button named '" + name + "'";
    };
  if (!scriptHooks().slider)
    scriptHooks().slider = [](engine::World& w, const std::string& name, float value) -> std::string {
      // A hidden, disabled or non-interactable slider is passed over even if its name matches, so
      // the search goes on to a usable one of the same name.
      for (const auto& s : w.findObjectsOfType<engine::Slider>())
        if (s->gameObject()->name() == name && s->isActiveAndEnabled() && s->interactable) {
          s->setValue(value);  // as a drag would: clamped, and listeners hear of the change
          return {};
        }
      return "no visible slider named '" + name + "'";
    };
}

void setCatalogueAddress(const std::string& address) { VehicleSelection::catalogueAddress = address; }
void setCatalogueTimeout(float seconds) { VehicleSelection::downloadTimeoutSeconds = seconds; }

std::string applyLaunchOptions(engine::World& world, const LaunchOptions& options) {
  if (!options.mode.empty() && options.mode != "campaign" && options.mode != "hunter" && options.mode != "survival")
    return "unknown mode '" + options.mode + "' (campaign, hunter or survival)";
  // -1 means no rifle was given and passes; otherwise 0 to 4 are accepted, so 5 or -2 is refused
  // before any object is created.
  if (options.rifle != -1 && (options.rifle < 0 || options.rifle > 4))
    return "rifle " + std::to_string(options.rifle) + " is out of range (0 to 4)";
  // The choices are left as the front-end screens leave them: in behaviours of the screens' own
  // objects, which the first scene load removes while their fields stay readable.
  if (!options.mode.empty()) {
    auto mode = world.createObject("ModeSelection")->addComponent<ModeSelection>();
    // Campaign can be the fallback here because unknown names were already refused above.
    mode->modeType = options.mode == "hunter"     ? ModeSelection::Hunter
                     : options.mode == "survival" ? ModeSelection::Survival
                                                  : ModeSelection::Campaign;
  }
  // Campaign without a level starts at level 1: mode "campaign" with level 0 gives chosen = 1 and
  // checks why[0].
  if (options.level != 0 || options.mode == "campaign") {
    // A damaged level would play as an empty stand-in: refused here as on the level screen.
    const int chosen = options.level != 0 ? options.level : 1;
    auto why = unplayableLevels(world.paths().streamingAssets / "data", LevelSelection::kLevels);
    // The range test must stay ahead of the indexing, since levels count from 1 and the list from
    // 0. An empty entry means the level can be played.
    if (chosen >= 1 && chosen <= LevelSelection::kLevels && !why[static_cast<std::size_t>(chosen - 1)].empty())
      return "level " + std::to_string(chosen) + " cannot be played: " + why[static_cast<std::size_t>(chosen - 1)];
    auto level = world.createObject("LevelSelection")->addComponent<LevelSelection>();
    level->CurrentLevel = chosen;
    // Moved only now, after the last read of the reasons above.
    level->unavailable = std::move(why);
  }
  if (options.rifle != -1) world.createObject("VehicleSelection")->addComponent<VehicleSelection>()->PlayerID = options.rifle;
  return {};
}

}  // namespace content
