#include "content/placeholder_scenes.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builders.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/mode_selection.h"
#include "game/progression/singlton_class.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::World;

// Leaves the choices where the real mode and level screens leave them, then opens the mission.
void startMission(World& w, ModeSelection::ModeType mode) {
  auto m = w.createObject("ModeSelection")->addComponent<ModeSelection>();
  m->modeType = mode;
  // A mode just chosen plays its opening cutscene once (Hunter and Survival).
  w.prefs().setInt("Cutscene", 1);
  if (mode == ModeSelection::Campaign) {
    int next = 1;
    if (SingltonClass::Instance && SingltonClass::Instance->data)
      next = std::clamp(SingltonClass::Instance->data->levelsUnlocked, 1, 30);
    w.createObject("LevelSelection")->addComponent<LevelSelection>()->CurrentLevel = next;
  }
  w.loadScene("GameplayScene");
}

// A stand-in main menu until the front-end screens are built: the three modes and quit, with each
// button's object named after what it does.
void buildMainMenu(World& w) {
  if (!SingltonClass::Instance) w.createObject("SingltonClass")->addComponent<SingltonClass>();
  auto canvas = engine::ui::createCanvas(w, "Canvas")->gameObject();
  engine::ui::createPanel(w, "Backdrop", canvas, {0, 0, 1280, 720}, {0.08f, 0.1f, 0.09f, 1.0f});
  auto title = engine::ui::createText(w, "Title", canvas, {340, 90, 600, 90}, "SNIPER", 64, {0.95f, 0.8f, 0.3f, 1});
  title->alignment = engine::TextAlign::MiddleCenter;
  int level = SingltonClass::Instance && SingltonClass::Instance->data
                  ? std::clamp(SingltonClass::Instance->data->levelsUnlocked, 1, 30)
                  : 1;
  struct Entry {
    const char* name;
    std::string label;
    std::function<void(World&)> act;
  };
  const Entry entries[] = {
      {"PlayCampaign", "Campaign - level " + std::to_string(level),
       [](World& x) { startMission(x, ModeSelection::Campaign); }},
      {"PlayHunter", "Hunter", [](World& x) { startMission(x, ModeSelection::Hunter); }},
      {"PlaySurvival", "Survival", [](World& x) { startMission(x, ModeSelection::Survival); }},
      {"Quit", "Quit", [](World& x) { x.device().quit(); }},
  };
  float y = 230;
  for (const auto& e : entries) {
    auto b = engine::ui::createButton(w, e.name, canvas, {490, y, 300, 64}, e.label);
    World* world = &w;
    auto act = e.act;
    b->onClick.listen(b.shared(), [world, act] { act(*world); });
    y += 84;
  }
}

}  // namespace

void registerPlaceholderScenes(World& world) {
  if (!world.hasScene("MainMenu")) world.registerScene("MainMenu", buildMainMenu);
  if (!world.hasScene("GameOver")) {
    world.registerScene("GameOver", [](World& w) {
      auto canvas = engine::ui::createCanvas(w, "Canvas")->gameObject();
      engine::ui::createText(w, "Title", canvas, {440, 300, 400, 80}, "GameOver", 40);
    });
  }
}

}  // namespace content
