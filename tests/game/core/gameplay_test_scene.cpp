/*
 * Builds a small gameplay scene in code and gives tests the means to enter it and to make bodies
 * and enemies for it. SetUp only registers the scene builders. A test then fills `levels` and
 * calls enter(), which leaves the mode and level choice on two front-end screens and loads the
 * gameplay scene, where the builder turns `levels` into the controller's table. The controller is
 * reached through its static instance, so enter() must come before gp(), enemy() and the checks on
 * the scene.
 */
#include "game/core/gameplay_test_scene.h"

#include "game/characters/shark_spawner.h"
#include "game/combat/score_manager.h"
#include "game/frontend/game_over.h"
#include "game/frontend/level_selection.h"
#include "game/mission/event_manager.h"
#include "game/mission/mission_text_typing.h"
#include "game/mission/objective_manager.h"
#include "game/mission/target_count_manager.h"
#include "game/mission/timer_script.h"
#include "game/player/fps_input_controller.h"

namespace {

// The text sits on a child object, where textIn() finds it. The panel starts hidden, so a test
// that sees it active knows the controller showed it.
engine::Ref<engine::GameObject> panelWithText(engine::World& w, const std::string& name,
                                              const engine::Ref<engine::GameObject>& parent) {
  auto o = w.createObject(name, parent);
  w.createObject(name + "Text", o)->addComponent<engine::Text>();
  o->setActive(false);
  return o;
}

}  // namespace

void GameplayTest::SetUp() {
  WorldFixture::SetUp();
  // The results are static and would carry over from the test before, so each test starts with
  // them cleared.
  GameOver::leveldone = GameOver::levelfail = false;
  GameOver::Score = 0;
  GameOver::BestDistance = 0;
  // Empty scenes serve as destinations: tests check only which one became active.
  w().registerScene("MainMenu", [](engine::World&) {});
  w().registerScene("GameOver", [](engine::World&) {});
  w().registerScene("Front", [](engine::World&) {});
  // The builder captures the fixture and reads `levels` when the scene loads, not here. A test can
  // thus set its levels after SetUp, and a restart builds the table again with full counts.
  w().registerScene("GameplayScene", [this](engine::World& world) {
    // The controller is created before the objects it drives. This works because its fields are
    // filled further down, before the first frame runs the start hooks.
    auto gp = world.createObject("GamePlay")->addComponent<GamePlay>();
    world.createObject("EventManager")->addComponent<EventManager>();
    world.createObject("ScoreManager")->addComponent<ScoreManager>();
    auto player = world.createObject("Player");
    player->addComponent<FPSInputController>();
    gp->player = player;

    auto hud = world.createObject("mainCanvas");
    hud->addComponent<engine::Canvas>();
    gp->mainCanvas = hud;
    gp->cfPanel = world.createObject("cfPanel");
    gp->trackPad = world.createObject("trackPad");
    gp->PauseDialouge = world.createObject("PauseDialouge", hud);
    gp->PauseDialouge->setActive(false);
    // Left active, unlike the panels around it, as the controller sets it from the device's
    // reachability while the level runs.
    gp->internetconnectionerror = world.createObject("internetconnectionerror", hud);
    gp->ObjectivePannel = world.createObject("ObjectivePannel", hud);
    gp->ObjectivePannel->setActive(false);
    auto& ui = gp->uiContainer;
    ui.wavesPanel = panelWithText(world, "wavesPanel", hud);
    ui.alarmUI = panelWithText(world, "alarmUI", hud);
    ui.gotScorePopUp = panelWithText(world, "gotScorePopUp", hud);
    ui.killCountPanel = world.createObject("killCountPanel", hud);
    ui.killCountPanel->setActive(false);
    ui.survivalRecordPanel = world.createObject("survivalRecordPanel", hud);
    ui.survivalRecordPanel->setActive(false);
    ui.huntingRecordPanel = world.createObject("huntingRecordPanel", hud);
    ui.huntingRecordPanel->setActive(false);
    ui.yourSurvivalTimeText = world.createObject("yourSurvivalTimeText", ui.survivalRecordPanel);
    ui.yourSurvivalTimeText->addComponent<engine::Text>();
    ui.survivalRecordText = world.createObject("survivalRecordText", ui.survivalRecordPanel);
    ui.survivalRecordText->addComponent<engine::Text>();
    ui.huntingRecordText = world.createObject("huntingRecordText", ui.huntingRecordPanel);
    ui.huntingRecordText->addComponent<engine::Text>();
    ui.skipBtn = world.createObject("SkipCutscene", hud);
    ui.skipBtn->setActive(false);
    ui.timerPanel = world.createObject("timerPanel", hud);
    auto timer = ui.timerPanel->addComponent<TimerScript>();
    timer->timerText = world.createObject("timerText", ui.timerPanel)->addComponent<engine::Text>();
    ui.timerPanel->setActive(false);

    auto strip = world.createObject("TargetStrip", hud);
    auto manager = strip->addComponent<TargetCountManager>();
    // Three slots match the controller's limit of three shown kinds. They start hidden, so the
    // active ones are those the controller filled.
    for (int i = 0; i < 3; ++i) {
      auto slot = world.createObject("Slot" + std::to_string(i + 1), strip);
      slot->addComponent<engine::Image>();
      world.createObject("Count", slot)->addComponent<engine::Text>();
      slot->setActive(false);
      manager->targetImages.push_back(slot);
    }
    gp->targetManager = manager;

    gp->survivalMode.spawner = world.createObject("SurvivalSpawner");
    gp->survivalMode.spawner->addComponent<SharkSpawner>();
    // Spawners start inactive, so a test can see that StartLevel is what wakes them.
    gp->survivalMode.spawner->setActive(false);
    gp->survivalMode.cutsceneManager = world.createObject("SurvivalCutscene");
    gp->survivalMode.cutsceneManager->setActive(false);
    gp->hunterMode.spawner = world.createObject("HunterSpawner");
    gp->hunterMode.spawner->addComponent<SharkSpawner>();
    gp->hunterMode.spawner->setActive(false);
    gp->hunterMode.cutsceneManager = world.createObject("HunterCutscene");
    gp->hunterMode.cutsceneManager->setActive(false);
    auto objectives = world.createObject("HunterObjectives");
    auto om = objectives->addComponent<ObjectiveManager>();
    om->targetNames = {"Raptor", "Stego", "Rex"};
    // One lane for each of the three names above. This manager is given the Image component, where
    // the target strip takes the slot object itself.
    for (int i = 0; i < 3; ++i) {
      auto lane = world.createObject("Lane" + std::to_string(i + 1), ui.killCountPanel);
      auto image = lane->addComponent<engine::Image>();
      world.createObject("Wanted", lane)->addComponent<engine::Text>();
      om->targetImages.push_back(image);
    }
    objectives->setActive(false);
    gp->hunterMode.objectiveManager = om;

    auto briefing = world.createObject("MissionTextTyping");
    auto typing = briefing->addComponent<MissionTextTyping>();
    typing->txt = world.createObject("txt", briefing)->addComponent<engine::Text>();

    auto levelsRoot = world.createObject("Levels");
    for (std::size_t i = 0; i < levels.size(); ++i) {
      Levels record;
      record.LevelsObject = world.createObject("Level" + std::to_string(i + 1), levelsRoot);
      record.LevelsObject->setActive(false);
      record.Playerpos = world.createObject("Start", record.LevelsObject);
      // Level 1 starts at x = 10 and level 2 at x = 20, so the player's x tells which level was
      // set up.
      record.Playerpos->setPosition({10.0f * static_cast<float>(i + 1), 5, 0});
      record.targets = levels[i].targets;
      record.noOtherKills = levels[i].noOtherKills;
      // Level record and story are added in the same pass, so one index fits both lists.
      gp->level.push_back(record);
      typing->story.push_back(levels[i].story);
    }
  });
}

void GameplayTest::enter(ModeSelection::ModeType mode, int levelNumber) {
  // Loading this scene first clears away any earlier one and gives the two screens a place to
  // live. They are gone once the gameplay scene is loaded, so the controller has to read the mode
  // and level from what the screens leave behind.
  w().loadSceneNow("Front");
  w().createObject("ModeScreen")->addComponent<ModeSelection>()->modeType = mode;
  w().createObject("LevelScreen")->addComponent<LevelSelection>()->CurrentLevel = levelNumber;
  ASSERT_TRUE(w().loadSceneNow("GameplayScene"));
  frames(1);
  ASSERT_TRUE(GamePlay::instance);
}

// The name is what the controller compares with the target list, case included. No enemy component
// is added, so registering such a body gives an empty entry.
engine::Ref<engine::GameObject> GameplayTest::corpse(const std::string& name) {
  auto o = w().createObject(name);
  o->setTag("Enemy");
  return o;
}

engine::Ref<RecordingEnemy> GameplayTest::enemy(const std::string& name) {
  // The component must be on the object before it is registered, because registration takes the
  // object and finds the enemy on it.
  auto e = corpse(name)->addComponent<RecordingEnemy>();
  gp().RegisterObserver(e->gameObject());
  return e;
}

std::string GameplayTest::textIn(const engine::Ref<engine::GameObject>& o) {
  auto t = engine::textInside(*o);
  // The marker keeps a missing text component apart from an empty label, which would otherwise
  // compare equal to "".
  return t ? t->text() : "<no text>";
}
