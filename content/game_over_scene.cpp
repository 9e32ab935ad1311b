#include "content/game_over_scene.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_builders.h"
#include "game/frontend/game_over.h"
#include "game/frontend/level_selection.h"
#include "game/progression/singlton_class.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::World;
using engine::ui::Box;

constexpr Color kPanel{0.05f, 0.07f, 0.06f, 0.85f};
constexpr Color kGold{0.95f, 0.8f, 0.3f, 1.0f};
constexpr Color kWarning{1.0f, 0.45f, 0.3f, 1.0f};
constexpr Color kPale{0.82f, 0.86f, 0.8f, 1.0f};

Ref<engine::Text> label(World& w, const char* name, const Ref<GameObject>& parent, Box box, const char* text,
                        int size = 28, Color colour = Color::white()) {
  auto t = engine::ui::createText(w, name, parent, box, text, size, colour);
  t->alignment = engine::TextAlign::MiddleCenter;
  return t;
}

template <class F>
Ref<GameObject> button(World& w, const Ref<GameOver>& screen, const char* name, const Ref<GameObject>& parent, Box box,
                       const char* text, F call) {
  auto b = engine::ui::createButton(w, name, parent, box, text);
  GameOver* s = screen.get();
  b->onClick.listen(screen.shared(), [s, call] { call(*s); });
  return b->gameObject();
}

// A short tune when the results screen opens on a completed mission.
class ResultsJingle : public engine::Behaviour {
 public:
  Ref<GameObject> completePanel;
  void start() override {
    if (completePanel && completePanel->activeSelf()) engine::AudioSystem::playFlat(world(), "results_jingle", 0.8f);
  }
};

// Keeps a box laid out on the 1280 x 720 reference centred on the screen whatever its shape.
void centre(const Ref<GameObject>& o) {
  auto r = o->getComponent<engine::UiRect>();
  if (!r) return;
  const engine::Rect box = r->layout({0, 0, 1280, 720});
  r->anchorMin = r->anchorMax = {0.5f, 0.5f};
  r->pivot = {0, 0};
  r->anchoredPosition = {box.x - 640.0f, box.y - 360.0f};
  r->sizeDelta = {box.width, box.height};
}

}  // namespace

int diamondRewardFor(int level) { return 2 + std::max(level - 1, 0) / 10; }

void buildGameOverScene(World& world) {
  // The live record is normally held from the menus on; a run that starts elsewhere gets it here.
  if (!SingltonClass::Instance) world.createObject("SingltonClass")->addComponent<SingltonClass>();

  auto gameOverCanvas = engine::ui::createCanvas(world, "GameOverCanvas");
  gameOverCanvas->matchWidthOrHeight = 1.0f;  // the panels keep their size by the screen's height
  auto canvas = gameOverCanvas->gameObject();
  auto screen = world.createObject("GameOver")->addComponent<GameOver>();
  screen->diamondreward = diamondRewardFor(LevelSelection::Selected());

  // Both panels share one grid: a title, then rows of a label on the left and its value on the
  // right. The score (first row) and the balance (last row) are one text each, shown over
  // whichever panel is up, so they stand in the same place on both.
  constexpr Box kPanelBox{290, 80, 700, 560};
  auto row = [](int i, bool value) {
    return Box{value ? 370.0f : 40.0f, 110.0f + 56.0f * static_cast<float>(i), value ? 290.0f : 310.0f, 48};
  };
  auto rowLabel = [&](const char* name, const Ref<GameObject>& panel, int i, const char* text) {
    label(world, name, panel, row(i, false), text, 28, kPale)->alignment = engine::TextAlign::MiddleLeft;
  };
  auto rowValue = [&](const char* name, const Ref<GameObject>& panel, int i, const char* text, Color colour) {
    auto t = label(world, name, panel, row(i, true), text, 30, colour);
    t->alignment = engine::TextAlign::MiddleRight;
    return t;
  };

  auto done = engine::ui::createPanel(world, "LevelcompleteDialouge", canvas, kPanelBox, kPanel)->gameObject();
  label(world, "CompleteTitle", done, {20, 15, 660, 64}, "Mission complete", 42, kGold);
  rowLabel("ScoreLabel", done, 0, "Score");
  rowLabel("DistanceLabel", done, 1, "Longest shot");
  rowLabel("RewardLabel", done, 2, "Coins paid");
  rowLabel("DiamondLabel", done, 3, "Diamonds paid");
  rowLabel("BalanceLabel", done, 4, "Balance");
  screen->DistanceText = rowValue("DistanceText", done, 1, "0.0 m", Color::white());
  screen->LevelRewardText = rowValue("LevelRewardText", done, 2, "0", Color::white());
  screen->diamondrewardText = rowValue("diamondrewardText", done, 3, "0", Color::white());
  button(world, screen, "mainmenu", done, {30, 460, 200, 70}, "Menu", [](GameOver& s) { s.mainmenu(); });
  button(world, screen, "Restart", done, {250, 460, 200, 70}, "Again", [](GameOver& s) { s.Restart(); });
  screen->nextbutton =
      button(world, screen, "NextLevel", done, {470, 460, 200, 70}, "Next", [](GameOver& s) { s.NextLevel(); });
  done->setActive(false);
  centre(done);
  screen->LevelcompleteDialouge = done;
  // After the screen's own start-up, which shows the panel: made after the GameOver behaviour.
  world.createObject("ResultsJingle")->addComponent<ResultsJingle>()->completePanel = done;

  auto failed = engine::ui::createPanel(world, "LevelfailedDialouge", canvas, kPanelBox, kPanel)->gameObject();
  label(world, "FailedTitle", failed, {20, 15, 660, 64}, "Mission failed", 42, kWarning);
  rowLabel("FailedScoreLabel", failed, 0, "Score");
  screen->levelfailedtxt = label(world, "levelfailedtxt", failed, {40, 110 + 56, 620, 48}, "", 28, kWarning);
  rowLabel("TotalLabel", failed, 2, "Total score");
  screen->TotalscoreText = rowValue("TotalscoreText", failed, 2, "0", Color::white());
  rowLabel("FailedRewardLabel", failed, 3, "Coins paid");
  rowValue("FailedRewardText", failed, 3, "0", Color::white());
  rowLabel("FailedBalanceLabel", failed, 4, "Balance");
  button(world, screen, "mainmenu", failed, {140, 460, 200, 70}, "Menu", [](GameOver& s) { s.mainmenu(); });
  button(world, screen, "Restart", failed, {360, 460, 200, 70}, "Again", [](GameOver& s) { s.Restart(); });
  failed->setActive(false);
  centre(failed);
  screen->LevelfailedDialouge = failed;

  // The shared values, laid over the panels' grid (created after them, so drawn on top).
  auto shared = engine::ui::createPanel(world, "SharedRows", canvas, kPanelBox, Color{0, 0, 0, 0})->gameObject();
  shared->getComponent<engine::Image>()->raycastTarget = false;
  centre(shared);
  screen->LevelscoreText = rowValue("LevelscoreText", shared, 0, "0", kGold);
  screen->TotalBalance = rowValue("TotalBalance", shared, 4, "$0", kGold);

  auto notice = engine::ui::createPanel(world, "saveFailedNotice", canvas, {290, 640, 700, 60}, kPanel)->gameObject();
  screen->saveFailedText = label(world, "saveFailedText", notice, {10, 5, 680, 50}, "", 24, kWarning);
  notice->setActive(false);
  centre(notice);
  screen->saveFailedNotice = notice;

  auto loading = engine::ui::createPanel(world, "Loading", canvas, {0, 0, 1280, 720}, {0, 0, 0, 0.9f})->gameObject();
  loading->getComponent<engine::UiRect>()->stretch();
  centre(label(world, "LoadingText", loading, {440, 330, 400, 60}, "Loading...", 36)->gameObject());
  loading->setActive(false);
  screen->Loading = loading;
}

}  // namespace content
