/*
 * Reports the state of the Survival and Hunter modes as JSON. Registration hands one writer to the
 * state report, which supplies the world and the object to fill. The cutscene entry is written in
 * any mode; the other keys need a gameplay scene and a mode other than Campaign, so readers must
 * treat them as optional.
 */
#include <nlohmann/json.hpp>

#include "content/predator_modes.h"
#include "engine/state_report.h"
#include "engine/world.h"
#include "game/characters/shark_spawner.h"
#include "game/core/game_play.h"
#include "game/cutscenes/cutscene_manager.h"
#include "game/cutscenes/mode_cutscene.h"
#include "game/frontend/mode_selection.h"
#include "game/mission/objective_manager.h"
#include "game/mission/timer_script.h"

namespace content {
namespace {

void writePredators(engine::World& world, nlohmann::json& state) {
  auto gp = GamePlay::instance;
  const auto mode = ModeSelection::Selected();

  // The cutscene on view, if any: a mode cutscene or a level's camera sequence.
  auto& cutscene = state["cutscene"];
  // The idle value goes in first, so both keys exist when nothing plays. Later matches overwrite
  // earlier ones: a playing camera sequence replaces a mode cutscene.
  cutscene = {{"playing", false}, {"name", ""}};
  for (const auto& c : world.findObjectsOfType<ModeCutscene>())
    if (c->playing()) cutscene = {{"playing", true}, {"name", c->cutsceneName()}};
  for (const auto& c : world.findObjectsOfType<CutsceneManager>())
    if (c->playing()) cutscene = {{"playing", true}, {"name", c->go().name()}};

  if (!gp || mode == ModeSelection::Campaign) return;

  const auto& spawnerObject = mode == ModeSelection::Survival ? gp->survivalMode.spawner : gp->hunterMode.spawner;
  // With no spawner object, or no component on it, the "spawner" key is left out.
  if (auto spawner = spawnerObject ? spawnerObject->getComponent<SharkSpawner>() : engine::Ref<SharkSpawner>{}) {
    state["spawner"] = {{"active", spawner->autoSpawner && spawner->isActiveAndEnabled()},
                        {"alive", spawner->AliveCount()},
                        {"spawned", spawner->spawned},
                        {"difficulty", spawner->difficulty},
                        {"frequency", spawner->frequency}};
  }

  if (mode == ModeSelection::Hunter) {
    if (auto objectives = gp->hunterMode.objectiveManager) {
      auto wanted = nlohmann::json::object();
      // The two lists are read in parallel, so the shorter one ends the loop.
      for (std::size_t i = 0; i < objectives->targetNames.size() && i < objectives->targetsInLine.size(); ++i)
        wanted[objectives->targetNames[i]] = objectives->targetsInLine[i].amount;
      // `count` is the index of the next objective to draw: the one in play is number `count`.
      state["objectives"] = {{"index", objectives->count}, {"wanted", wanted}, {"completed", objectives->completed}};
    }
  }

  if (mode == ModeSelection::Survival) {
    auto timer = gp->uiContainer.timerPanel ? gp->uiContainer.timerPanel->getComponent<TimerScript>()
                                            : engine::Ref<TimerScript>{};
    // Unlike the spawner, the timer entry is written even without a panel: 0 seconds and not
    // running.
    state["timer"] = {{"seconds", timer ? timer->timer : 0},
                      {"running", timer ? timer->running : false},
                      {"wave", gp->enemyWaves}};
  }
}

}  // namespace

void registerPredatorsReport() { engine::StateReport::add("predators", writePredators); }

}  // namespace content
