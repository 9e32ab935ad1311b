#include "content/game_over_scene.h"

#include <algorithm>

#include "engine/ui/button.h"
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

}  // namespace

int diamondRewardFor(int level) { return 2 + std::max(level - 1, 0) / 10; }

void buildGameOverScene(World& world) {
  // The live record is normally held from the menus on; a run that starts elsewhere gets it here.
  if (!SingltonClass::Instance) world.createObject("SingltonClass")->addComponent<SingltonClass>();

  auto canvas = engine::ui::createCanvas(world, "GameOverCanvas")->gameObject();
  auto screen = world.createObject("GameOver")->addComponent<GameOver>();
  screen->diamondreward = diamondRewardFor(LevelSelection::Selected());

  auto done = engine::ui::createPanel(world, "LevelcompleteDialouge", canvas, {290, 90, 700, 540}, kPanel)->gameObject();
  label(world, "CompleteTitle", done, {20, 15, 660, 60}, "Mission complete", 40, kGold);
  label(world, "ScoreLabel", done, {40, 90, 300, 45}, "Score");
  label(world, "RewardLabel", done, {40, 140, 300, 45}, "Coins");
  label(world, "DistanceLabel", done, {40, 190, 300, 45}, "Longest shot");
  label(world, "DiamondLabel", done, {40, 240, 300, 45}, "Diamonds");
  label(world, "BalanceLabel", done, {40, 290, 300, 45}, "Balance");
  screen->LevelRewardText = label(world, "LevelRewardText", done, {360, 140, 300, 45}, "0");
  screen->DistanceText = label(world, "DistanceText", done, {360, 190, 300, 45}, "0");
  screen->diamondrewardText = label(world, "diamondrewardText", done, {360, 240, 300, 45}, "0");
  button(world, screen, "mainmenu", done, {30, 440, 200, 70}, "Menu", [](GameOver& s) { s.mainmenu(); });
  button(world, screen, "Restart", done, {250, 440, 200, 70}, "Again", [](GameOver& s) { s.Restart(); });
  screen->nextbutton =
      button(world, screen, "NextLevel", done, {470, 440, 200, 70}, "Next", [](GameOver& s) { s.NextLevel(); });
  done->setActive(false);
  screen->LevelcompleteDialouge = done;

  auto failed = engine::ui::createPanel(world, "LevelfailedDialouge", canvas, {290, 90, 700, 540}, kPanel)->gameObject();
  label(world, "FailedTitle", failed, {20, 15, 660, 60}, "Mission failed", 40, kWarning);
  screen->levelfailedtxt = label(world, "levelfailedtxt", failed, {20, 85, 660, 50}, "", 30);
  label(world, "TotalLabel", failed, {40, 190, 300, 45}, "Total score");
  screen->TotalscoreText = label(world, "TotalscoreText", failed, {360, 190, 300, 45}, "0");
  label(world, "FailedRewardLabel", failed, {40, 240, 300, 45}, "Coins");
  auto failedReward = label(world, "FailedRewardText", failed, {360, 240, 300, 45}, "0");
  button(world, screen, "mainmenu", failed, {140, 440, 200, 70}, "Menu", [](GameOver& s) { s.mainmenu(); });
  button(world, screen, "Restart", failed, {360, 440, 200, 70}, "Again", [](GameOver& s) { s.Restart(); });
  failed->setActive(false);
  screen->LevelfailedDialouge = failed;
  (void)failedReward;

  // Shared by both panels: the mission's score and the coin balance, at the top of the screen.
  screen->LevelscoreText = label(world, "LevelscoreText", canvas, {440, 20, 400, 50}, "0", 34, kGold);
  screen->TotalBalance = label(world, "TotalBalance", canvas, {980, 20, 280, 50}, "$0", 30, kGold);

  auto notice = engine::ui::createPanel(world, "saveFailedNotice", canvas, {290, 640, 700, 60}, kPanel)->gameObject();
  screen->saveFailedText = label(world, "saveFailedText", notice, {10, 5, 680, 50}, "", 24, kWarning);
  notice->setActive(false);
  screen->saveFailedNotice = notice;

  auto loading = engine::ui::createPanel(world, "Loading", canvas, {0, 0, 1280, 720}, {0, 0, 0, 0.9f})->gameObject();
  label(world, "LoadingText", loading, {440, 330, 400, 60}, "Loading...", 36);
  loading->setActive(false);
  screen->Loading = loading;
}

}  // namespace content
