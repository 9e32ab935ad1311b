/*
 * Adds a "gameplay" section writer to the headless report: the player's menu choices, the mission
 * controller's state and what the HUD shows at that moment. The choices come from static
 * selections and are written even with no mission open. The controller's part needs it to have
 * been assigned, and the HUD part comes from the UI system's list of visible elements.
 */
#include <nlohmann/json.hpp>

#include "content/gameplay_scene.h"
#include "engine/state_report.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_play.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/mode_selection.h"
#include "game/frontend/vehicle_selection.h"
#include "game/player/fps_input_controller.h"

namespace content {
namespace {

const char* modeName(ModeSelection::ModeType m) {
  switch (m) {
    case ModeSelection::Survival: return "survival";
    case ModeSelection::Hunter: return "hunter";
    case ModeSelection::Campaign: return "campaign";
  }
  // A value matching none of the cases still yields a printable name.
  return "?";
}

// A text object is reported under its own name, or under its parent's when it is a button label.
std::string textKey(const engine::GameObject& o) {
  // The label of the "Resume" button is reported as "Resume/Text", which keeps button labels
  // apart; a "Text" with no parent keeps its plain name.
  if (o.name() == "Text")
    if (auto p = o.parent()) return p->name() + "/Text";
  return o.name();
}

void writeGameplay(engine::World& world, nlohmann::json& state) {
  state["timeScale"] = world.time().timeScale;
  state["mode"] = modeName(ModeSelection::Selected());
  state["level"] = LevelSelection::Selected();
  state["rifleIndex"] = VehicleSelection::Selected();

  // The controller's fields stay readable after its scene is gone; `alive` says whether it is.
  auto gp = GamePlay::instance;
  if (gp.assigned()) {
    auto& g = state["gamePlay"];
    g["alive"] = static_cast<bool>(gp);
    g["IsPause"] = gp->IsPause;
    g["FirstFire"] = gp->FirstFire;
    g["targetCount"] = gp->targetCount;
    g["EnemyCount"] = gp->EnemyCount;
    g["failMessage"] = gp->failMessage;
    g["enemyWaves"] = gp->enemyWaves;
    g["survivalRecord"] = gp->survivalRecord;
    // Created before the check for a live controller, so a finished mission reports an empty
    // array, not a missing key.
    auto& targets = g["targets"] = nlohmann::json::array();
    if (gp) {
      // There may be no current level record, in which case the targets stay empty.
      if (Levels* L = gp->CurrentLevelRecord())
        for (const auto& t : L->targets) targets.push_back({{"targetName", t.targetName}, {"targetCount", t.targetCount}});
      if (auto input = gp->PlayerInput()) {
        g["showCrosshair"] = input->showCrosshair;
        if (input->mygun) g["rounds"] = input->mygun->AmmoIn;
      }
    }
  }

  auto& visible = state["hud"]["visible"] = nlohmann::json::array();
  // Keyed by name, so of several visible texts sharing a key the last one stays, while "visible"
  // lists each of them.
  auto& texts = state["hud"]["texts"] = nlohmann::json::object();
  for (const auto& e : engine::UiSystem::of(world).visibleElements()) {
    if (!e.object) continue;
    visible.push_back(e.object->name());
    if (e.text) texts[textKey(*e.object)] = e.text->text();
  }
}

}  // namespace

void registerGameplayReport() { engine::StateReport::add("gameplay", writeGameplay); }

}  // namespace content
