#include "content/placeholder_scenes.h"

#include <algorithm>
#include <string_view>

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

// The Campaign level the menu offers and starts: the highest unlocked, from the live record.
int nextLevel() {
  if (SingltonClass::Instance && SingltonClass::Instance->data)
    return std::clamp(SingltonClass::Instance->data->levelsUnlocked, 1, 30);
  return 1;
}

// Leaves the choices where the real mode and level screens leave them, then opens the mission.
void startMission(World& w, ModeSelection::ModeType mode) {
  auto m = w.createObject("ModeSelection")->addComponent<ModeSelection>();
  m->modeType = mode;
  // A mode just chosen plays its opening cutscene once (Hunter and Survival).
  w.prefs().setInt("Cutscene", 1);
  if (mode == ModeSelection::Campaign)
    w.createObject("LevelSelection")->addComponent<LevelSelection>()->CurrentLevel = nextLevel();
  w.loadScene("GameplayScene");
}

// Keeps the Campaign button's label and the balance line in step with the live record, so the
// label names the level the button starts, whenever the record changed.
class MenuStatus : public engine::Behaviour {
 public:
  Ref<engine::Text> campaignLabel;
  Ref<engine::Text> balance;
  void update() override {
    if (campaignLabel) campaignLabel->setText("Campaign - level " + std::to_string(nextLevel()));
    const auto* record = SingltonClass::Instance && SingltonClass::Instance->data ? SingltonClass::Instance->data.get()
                                                                                 : nullptr;
    if (balance && record)
      balance->setText("$" + std::to_string(record->balance) + "    Diamonds " + std::to_string(record->Diamonds));
  }
};

// A stand-in main menu until the front-end screens are built: the three modes and quit, with each
// button's object named after what it does.
void buildMainMenu(World& w) {
  if (!SingltonClass::Instance) w.createObject("SingltonClass")->addComponent<SingltonClass>();
  auto canvas = engine::ui::createCanvas(w, "Canvas")->gameObject();
  engine::ui::createPanel(w, "Backdrop", canvas, {0, 0, 1280, 720}, {0.08f, 0.1f, 0.09f, 1.0f});
  auto title = engine::ui::createText(w, "Title", canvas, {340, 90, 600, 90}, "SNIPER", 64, {0.95f, 0.8f, 0.3f, 1});
  title->alignment = engine::TextAlign::MiddleCenter;
  const int level = nextLevel();
  auto status = canvas->addComponent<MenuStatus>();
  status->balance = engine::ui::createText(w, "Balance", canvas, {340, 170, 600, 44}, "", 28, {0.95f, 0.8f, 0.3f, 1});
  status->balance->alignment = engine::TextAlign::MiddleCenter;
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
    if (std::string_view(e.name) == "PlayCampaign")
      if (auto text = b->gameObject()->findChild("Text")) status->campaignLabel = text->getComponent<engine::Text>();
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
