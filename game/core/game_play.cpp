/*
 * Runs a mission from set-up to result. awake arms and places the player for the chosen mode,
 * start plays a cutscene or holds the clock, and StartLevel opens play. Bodies report their deaths
 * here; campaign counts and civilian deaths then end the mission through delayed calls, which
 * leave the outcome in GameOver's static fields for the next scene. In survival, the wave panel,
 * the timer and the spawner take turns in a loop. Pause, help and cutscenes each hide or hold
 * parts of play and have a matching call that brings them back.
 */
#include "game/core/game_play.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/characters/civilian_ai.h"
#include "game/characters/npc_pool_manager.h"
#include "game/characters/shark_ai.h"
#include "game/characters/shark_spawner.h"
#include "game/combat/score_manager.h"
#include "game/cutscenes/hunter_cutscene.h"
#include "game/cutscenes/survival_cutscene.h"
#include "game/frontend/game_over.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/mode_selection.h"
#include "game/frontend/vehicle_selection.h"
#include "game/mission/event_manager.h"
#include "game/mission/objective_manager.h"
#include "game/mission/target_count_manager.h"
#include "game/mission/timer_script.h"
#include "game/player/fps_input_controller.h"
#include "game/progression/save_load_manager.h"

namespace {

// An unset reference is skipped, so callers can pass optional scene objects without testing them
// first.
void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->setActive(shown);
}

// Gives an empty reference when the object is unset or carries no spawner, so callers can test the
// result in one step.
engine::Ref<SharkSpawner> spawnerOn(const engine::Ref<engine::GameObject>& object) {
  return object ? object->getComponent<SharkSpawner>() : engine::Ref<SharkSpawner>{};
}

engine::Ref<TimerScript> timerOn(const engine::Ref<engine::GameObject>& object) {
  return object ? object->getComponent<TimerScript>() : engine::Ref<TimerScript>{};
}

void requestInterstitial() {
  if (auto ads = AdsManager::instance) ads->ShowAd();
}

}  // namespace

// Set-up ---------------------------------------------------------------------------------------

void GamePlay::awake() {
  instance = self<GamePlay>();
  // Enemies have to register after this point; entries made earlier are dropped.
  observer.observers.clear();

  // Stands in for the menus when the scene is run by itself. It has to come first, because arming
  // and placing the player below depend on the selected mode and level. The two components are
  // disabled, as they are here to carry the choice.
  if (testing) {
    auto levelSelection = go().addComponent<LevelSelection>();
    levelSelection->setEnabled(false);
    auto modeSelection = go().addComponent<ModeSelection>();
    modeSelection->setEnabled(false);
    ModeSelection::instance = modeSelection;
    modeSelection->modeType = ModeSelection::Campaign;
    LevelSelection::instance = levelSelection;
    levelSelection->CurrentLevel = debuglevel;
  }
  ArmPlayer();

  switch (ModeSelection::Selected()) {
    case ModeSelection::Campaign: {
      Levels* L = CurrentLevelRecord();
      if (!L) {
        // start reads this flag and returns before it would stop the clock or begin a cutscene
        // while the menu loads.
        levelMissing_ = true;
        world().log().error("GameplayScene: Campaign level " + std::to_string(LevelSelection::Selected()) +
                            " is not in the level table (" + std::to_string(level.size()) +
                            " levels); back to the main menu");
        // Background load: this runs while the scene is being built.
        world().loadSceneAsync("MainMenu");
        return;
      }
      setShown(L->LevelsObject, true);
      setShown(L->LevelShortHelp, true);
      PlaceAt(L->Playerpos);
      // The sum over the entries is what ends the level: entries of 2 and 3 make 5 kills to go.
      // SetTarget is called in list order, and EnemyKilled later names an entry to the same
      // manager by its index.
      for (const Targets& t : L->targets) {
        targetCount += t.targetCount;
        if (targetManager) targetManager->SetTarget(t.targetSprite, t.targetCount);
      }
      break;
    }
    case ModeSelection::Survival:
      PlaceAt(survivalMode.playerPosition);
      break;
    case ModeSelection::Hunter:
      PlaceAt(hunterMode.playerPosition);
      break;
  }
}

void GamePlay::ArmPlayer() {
  // Outside 0..4 (or without a shop choice) the rifle preset in the scene is kept.
  const int rifle = VehicleSelection::Selected();
  // The test for a negative choice must precede the cast, which would turn -1 into a huge index.
  // An empty slot in the list also leaves the preset rifle selected.
  if (rifle >= 0 && rifle <= 4 && static_cast<std::size_t>(rifle) < gunlist.size() &&
      gunlist[static_cast<std::size_t>(rifle)].assigned())
    selectedgun = gunlist[static_cast<std::size_t>(rifle)];
  if (!selectedgun) return;
  // The copy keeps the model's local pose under the mount.
  if (parent) {
    // The model's local position goes through the mount's transform to give a world position, and
    // the rotations are combined with the mount's first.
    world().instantiate(selectedgun, parent->transformPoint(selectedgun->localPosition()),
                        parent->rotation() * selectedgun->localRotation(), parent);
  } else {
    world().instantiate(selectedgun);
  }
}

// This sets the object's pose during awake. In the campaign start follows with FaceStartPoint,
// which also hands the heading to the first-person controller.
void GamePlay::PlaceAt(const engine::Ref<engine::GameObject>& startPoint) {
  if (!player || !startPoint) return;
  player->setPositionAndRotation(startPoint->position(), startPoint->rotation());
}

void GamePlay::FaceStartPoint(const engine::Ref<engine::GameObject>& startPoint) {
  if (!player || !startPoint) return;
  // The player stands facing as the start point was placed: its heading and its tilt. The
  // first-person controller keeps its own view angles, so it is told as well.
  const engine::Vec3 euler = startPoint->eulerAngles();
  if (auto motor = player->getComponent<kit::FirstPersonController>()) {
    // Brings an angle from the upper half of the circle to its negative equal: 350 becomes -10,
    // while 180 stays 180.
    auto signedDegrees = [](float d) { return d > 180.0f ? d - 360.0f : d; };
    motor->setView(signedDegrees(euler.y), signedDegrees(euler.x));
  } else {
    player->setRotation(startPoint->rotation());
  }
}

void GamePlay::start() {
  if (auto hub = EventManager::instance) {
    hub->CivilianKilled.listen(self<GamePlay>().shared(), [this] { ScheduleGameoverOnCivilian(); });
    // CivilianKilled reads this to know whether the hub will carry the event back to this
    // controller.
    subscribedToHub_ = true;
  }
  if (levelMissing_) return;

  const auto mode = ModeSelection::Selected();
  if (mode == ModeSelection::Campaign) {
    if (Levels* L = CurrentLevelRecord()) FaceStartPoint(L->Playerpos);
  }
  // The key is heeded in survival and hunter modes only; the campaign takes the held start below
  // even when it is set.
  if (mode != ModeSelection::Campaign && world().prefs().hasKey("Cutscene")) {
    StartCutscene();
  } else {
    world().time().timeScale = 0.0f;
    IsPause = true;
  }
  setShown(trackPad, false);
}

void GamePlay::update() {
  if (internetconnectionerror) internetconnectionerror->setActive(!world().device().networkReachable());
}

void GamePlay::onDestroy() {
  // The level table holds references that were not made with the controller; drop them so that
  // `instance` does not keep the unloaded scene's objects alive.
  level.clear();
}

// Levels are numbered from 1, so level 1 is entry 0, and a number outside the table gives null.
// The pointer leads into the live table: EnemyKilled lowers the counts through it, and it must not
// be kept across a change to the vector.
Levels* GamePlay::CurrentLevelRecord() {
  if (ModeSelection::Selected() != ModeSelection::Campaign) return nullptr;
  const int n = LevelSelection::Selected();
  if (n < 1 || n > static_cast<int>(level.size())) return nullptr;
  return &level[static_cast<std::size_t>(n - 1)];
}

engine::Ref<FPSInputController> GamePlay::PlayerInput() const {
  return player ? player->getComponent<FPSInputController>() : engine::Ref<FPSInputController>{};
}

void GamePlay::SetCrosshair(bool shown) {
  if (auto input = PlayerInput()) input->showCrosshair = shown;
}

// Play -----------------------------------------------------------------------------------------

void GamePlay::StartLevel() {
  if (levelStarted_) return;
  // The flag stays set for the rest of this controller's life; Restart gets a fresh start by
  // loading the scene again.
  levelStarted_ = true;
  auto setCameraVolume = [this] {
    if (!fpsCamera) return;
    if (auto audio = fpsCamera->getComponent<engine::AudioSource>()) audio->volume = 0.3f;
  };
  auto input = PlayerInput();
  switch (ModeSelection::Selected()) {
    case ModeSelection::Survival:
      setShown(uiContainer.timerPanel, true);
      // Raises the difficulty for the first wave before the spawner object is shown. Timer and
      // spawning wait for HideEnemyWaveUI, three seconds later.
      ShowEnemyWaveUI();
      setShown(survivalMode.spawner, true);
      setCameraVolume();
      if (input) input->GiveBullets(100);
      break;
    case ModeSelection::Hunter:
      setShown(uiContainer.killCountPanel, true);
      setShown(hunterMode.spawner, true);
      // Hunting has no wave panel to wait for, so spawning starts at once.
      if (auto spawner = spawnerOn(hunterMode.spawner)) spawner->StartAutoSpawner();
      setCameraVolume();
      if (input) input->GiveBullets(100);
      if (hunterMode.objectiveManager) hunterMode.objectiveManager->go().setActive(true);
      break;
    case ModeSelection::Campaign:
      if (input) input->GiveBullets(15);
      break;
  }
  SetCrosshair(true);
  EnableUI();
  invoke(&GamePlay::EnableScopeOnStart, 1.0f);
}

// Counts a reported death by mode. The caller must have paid the kill to the scorer first, since
// the campaign branch may copy the score for the results right here.
void GamePlay::EnemyKilled(const engine::Ref<engine::GameObject>& obj) {
  const std::string name = obj.assigned() ? obj->name() : std::string();
  engine::AudioSystem::playFlat(world(), "kill_confirm", 0.8f);
  switch (ModeSelection::Selected()) {
    case ModeSelection::Hunter:
      EnemyCount += 1;
      if (uiContainer.huntingRecordText)
        if (auto text = uiContainer.huntingRecordText->getComponent<engine::Text>())
          text->setText(std::to_string(EnemyCount));
      if (hunterMode.objectiveManager) hunterMode.objectiveManager->ObjectiveTargetKilled(obj);
      // Returns before NotifyObserver, so a hunting kill does not alert the registered enemies.
      return;
    case ModeSelection::Campaign: {
      Levels* L = CurrentLevelRecord();
      if (!L) return;
      bool matched = false;
      // One kill is taken from one entry at most. With two entries of the same name and counts 1
      // and 2, the first kill empties entry 0, the second passes over it and lowers entry 1 to 1.
      for (std::size_t i = 0; i < L->targets.size(); ++i) {
        Targets& t = L->targets[i];
        if (t.targetName != name) continue;
        // Set before the count is tested, so an extra kill of a finished kind is not taken for a
        // wrong target.
        matched = true;
        if (t.targetCount < 1) continue;  // this kind is done; a later entry of the same name may count
        t.targetCount -= 1;
        targetCount -= 1;
        if (targetManager) targetManager->UpdateTarget(static_cast<int>(i), t.targetCount);
        break;
      }
      if (!matched && L->noOtherKills) {
        failMessage = "You shot the wrong target";
        invoke(&GamePlay::gameover, 2.0f);
      }
      if (targetCount <= 0) {
        auto scorer = ScoreManager::instance;
        // These fields are static and outlive the scene; without a scorer they are set to zero so
        // that an earlier mission's result does not show.
        GameOver::Score = scorer ? scorer->Score : 0;
        GameOver::BestDistance = scorer ? scorer->BestDistance : 0.0f;
        invoke(&GamePlay::levelcomplete, 3.0f);
      }
      break;
    }
    case ModeSelection::Survival:
      break;
  }
  // Campaign and survival kills alert the registered enemies to the player.
  NotifyObserver();
}

// An objective goes through the kill path, with the same sound, count and alerts.
void GamePlay::ObjectiveAcheived(const engine::Ref<engine::GameObject>& obj) { EnemyKilled(obj); }

void GamePlay::CivilianKilled() {
  failMessage = "Civilian has been killed";
  auto hub = EventManager::instance;
  // When start has subscribed, this call reaches ScheduleGameoverOnCivilian through the listener,
  // and the test below keeps the failure from being scheduled a second time.
  if (hub) hub->CivilianKilled.invoke();
  // Without a hub to carry the event the level must still fail.
  if (!subscribedToHub_ || !hub) ScheduleGameoverOnCivilian();
}

void GamePlay::ScheduleGameoverOnCivilian() { invoke(&GamePlay::gameover, 2.0f); }

void GamePlay::gameover() {
  GameOver::levelfail = true;
  IsPause = false;
  world().loadSceneAsync("GameOver");
}

void GamePlay::levelcomplete() {
  GameOver::leveldone = true;
  world().loadSceneAsync("GameOver");
}

void GamePlay::NextScene() { levelcomplete(); }

// Ends a run by mode: survival and hunter stop their spawner and show a record panel in this
// scene, while the campaign goes straight to the failure screen.
void GamePlay::ModeGameOver() {
  switch (ModeSelection::Selected()) {
    case ModeSelection::Survival: {
      setShown(uiContainer.survivalRecordPanel, true);
      setShown(uiContainer.timerPanel, false);
      // The save below writes survivalRecord, which TimerStopped sets, so the timer is stopped
      // first.
      if (auto timer = timerOn(uiContainer.timerPanel)) timer->StopTimer();
      if (auto spawner = spawnerOn(survivalMode.spawner)) spawner->StopSpawner();
      try {
        // Raises the file's best time (and the live record's) when this run beat it; the record
        // is written back either way.
        if (!SaveLoadManager::SaveSurvivalRecord(survivalRecord))
          world().log().debug("Survival time not stored: there is no save file");
      } catch (const SaveFileError& e) {
        // A save file error costs only the stored time: it ends here in the log, and the record
        // panel stays up.
        world().log().error(std::string("Survival time not stored: ") + e.what());
      }
      break;
    }
    case ModeSelection::Hunter:
      setShown(uiContainer.huntingRecordPanel, true);
      if (auto spawner = spawnerOn(hunterMode.spawner)) spawner->StopSpawner();
      break;
    case ModeSelection::Campaign:
      gameover();
      break;
  }
}

// Pause and leaving ----------------------------------------------------------------------------

void GamePlay::PauseButtonClick() {
  IsPause = true;
  // The clock is stopped before the advert is requested, so play is already held when it comes.
  world().time().timeScale = 0.0f;
  setShown(PauseDialouge, true);
  requestInterstitial();
  SetCrosshair(false);
}

void GamePlay::Resume() {
  world().time().timeScale = 1.0f;
  IsPause = false;
  setShown(PauseDialouge, false);
  SetCrosshair(true);
}

void GamePlay::mainmenu() {
  requestInterstitial();
  // Undoes the zero scale of a pause before leaving, so that the menu does not begin with a
  // stopped clock.
  world().time().timeScale = 1.0f;
  IsPause = false;
  world().loadScene("MainMenu");
}

void GamePlay::Restart() {
  requestInterstitial();
  world().time().timeScale = 1.0f;
  world().loadScene("GameplayScene");
}

void GamePlay::gotogunselection() { world().loadScene("VehicleSelection"); }

// Cutscenes ------------------------------------------------------------------------------------

void GamePlay::StartCutscene() {
  DisableUI();
  setShown(uiContainer.skipBtn, true);
  // The player is switched off for the length of the cutscene; StopCutscene has to run to bring
  // back both the player and the controls.
  setShown(player, false);
  switch (ModeSelection::Selected()) {
    case ModeSelection::Survival:
      if (survivalMode.cutsceneManager) {
        survivalMode.cutsceneManager->setActive(true);
        if (auto cutscene = survivalMode.cutsceneManager->getComponent<SurvivalCutscene>()) cutscene->StartCutscene();
      }
      break;
    case ModeSelection::Hunter:
      if (hunterMode.cutsceneManager) {
        hunterMode.cutsceneManager->setActive(true);
        if (auto cutscene = hunterMode.cutsceneManager->getComponent<HunterCutscene>()) cutscene->StartCutscene();
      }
      break;
    case ModeSelection::Campaign:
      break;
  }
}

void GamePlay::StopCutscene() {
  EnableUI();
  setShown(uiContainer.skipBtn, false);
  setShown(player, true);
  const auto mode = ModeSelection::Selected();
  if (mode == ModeSelection::Survival) setShown(survivalMode.cutsceneManager, false);
  if (mode == ModeSelection::Hunter) setShown(hunterMode.cutsceneManager, false);
  // start plays a cutscene while this key exists. Deleting it lets a restart go straight to the
  // held start, unless the key is set again.
  world().prefs().deleteKey("Cutscene");
}

void GamePlay::SkipCutscene() { StopCutscene(); }

// Enemy registry -------------------------------------------------------------------------------

void GamePlay::RegisterObserver(const engine::Ref<engine::GameObject>& enemy) {
  // An object without an EnemyAI still gets an entry, an empty one, which is why the loops over
  // this list test each reference.
  observer.observers.push_back(enemy ? enemy->getComponent<EnemyAI>() : engine::Ref<EnemyAI>{});
}

void GamePlay::NotifyObserver() {
  observer.observers.forEach([this](const engine::Ref<EnemyAI>& e) {
    if (e) e->Alert(player);
  });
}

// Holds three separate groups: the registered enemies, the NPC registry and the sharks. A group
// added here needs its counterpart in UnFreezeAll, or it stays frozen.
void GamePlay::FreezeAll() {
  observer.observers.forEach([](const engine::Ref<EnemyAI>& e) {
    if (e) e->Freeze();
  });
  if (auto registry = NPCPoolManager::instance) registry->FreezeAll();
  SharkAI::FreezeAllIn(world(), true);
}

void GamePlay::UnFreezeAll() {
  observer.observers.forEach([](const engine::Ref<EnemyAI>& e) {
    if (e) e->UnFreeze();
  });
  if (auto registry = NPCPoolManager::instance) registry->UnFreezeAll();
  SharkAI::FreezeAllIn(world(), false);
}

// HUD ------------------------------------------------------------------------------------------

void GamePlay::GiveScorePopUp(int score, const std::string& shotType) {
  // The points count even when the scene has no pop-up, since that test comes later.
  if (auto scorer = ScoreManager::instance) scorer->Score += score;
  // With 15 points, the type "Head" reads "Head Shot  +15" and an empty type reads "+ 15".
  const std::string text =
      shotType.empty() ? "+ " + std::to_string(score) : shotType + " Shot  +" + std::to_string(score);
  if (!uiContainer.gotScorePopUp) return;
  engine::writeTextInside(*uiContainer.gotScorePopUp, text);
  uiContainer.gotScorePopUp->setActive(true);
}

// Notices share wavesPanel with the wave announcements, so each replaces the other's text and
// either one's hide call closes the panel.
void GamePlay::ShowNotifPanel(const std::string& msg, engine::Color color) {
  if (uiContainer.wavesPanel) {
    if (auto text = engine::writeTextInside(*uiContainer.wavesPanel, msg)) text->color = color;
    uiContainer.wavesPanel->setActive(true);
  }
  invoke(&GamePlay::HideNotifPanel, 6.0f);
}

void GamePlay::HideNotifPanel() { setShown(uiContainer.wavesPanel, false); }

// Opens a wave: the panel shows for three seconds, then HideEnemyWaveUI starts the timer and the
// spawner. TimePassed stops the spawner and comes back here for the next wave.
void GamePlay::ShowEnemyWaveUI() {
  setShown(uiContainer.wavesPanel, true);
  invoke(&GamePlay::HideEnemyWaveUI, 3.0f);
  // Raised before the text is written, so a count of 0 announces wave 1.
  enemyWaves += 1;
  if (uiContainer.wavesPanel) engine::writeTextInside(*uiContainer.wavesPanel, "Wave  " + std::to_string(enemyWaves));
  if (auto spawner = spawnerOn(survivalMode.spawner)) spawner->IncreaseDifficulty();
}

void GamePlay::HideEnemyWaveUI() {
  setShown(uiContainer.wavesPanel, false);
  if (auto timer = timerOn(uiContainer.timerPanel)) timer->RunTimer();
  if (auto spawner = spawnerOn(survivalMode.spawner)) spawner->StartAutoSpawner();
}

// Spawning pauses while the next wave is announced; HideEnemyWaveUI starts it again.
void GamePlay::TimePassed() {
  if (auto spawner = spawnerOn(survivalMode.spawner)) spawner->StopSpawner();
  ShowEnemyWaveUI();
}

void GamePlay::TimerStopped(float timer, const std::string& maxTime) {
  // The raw time is kept for the save in ModeGameOver, while maxTime is the ready-made text for
  // the panel.
  survivalRecord = timer;
  if (uiContainer.yourSurvivalTimeText)
    if (auto text = uiContainer.yourSurvivalTimeText->getComponent<engine::Text>()) text->setText(maxTime);
  std::shared_ptr<GameData> record;
  try {
    record = SaveLoadManager::LoadData();
  } catch (const SaveFileError& e) {
    world().log().error(std::string("Best survival time not shown: ") + e.what());
  }
  // With no record, as after a failed load, the best-time text keeps what it held.
  if (!record || !uiContainer.survivalRecordText) return;
  if (auto text = uiContainer.survivalRecordText->getComponent<engine::Text>())
    text->setText(formatDuration(record->survivalRecord));
}

void GamePlay::SetEnemyAlarm(const std::string& msg) {
  // True means ready to sound. Further calls in the three seconds before DisableEnemyAlarm are
  // dropped along with their message, so a burst of hits on a civilian rings once.
  if (!alarm) return;
  alarm = false;
  setShown(uiContainer.alarmUI, true);
  engine::AudioSystem::playFlat(world(), "alarm", 0.5f);
  if (!msg.empty() && uiContainer.alarmUI) {
    // DisableEnemyAlarm switches the text off, so it has to be enabled again here. An alarm
    // without a message shows the panel and leaves the text as it was.
    if (auto text = engine::writeTextInside(*uiContainer.alarmUI, msg)) text->setEnabled(true);
  }
  invoke(&GamePlay::DisableEnemyAlarm, 3.0f);
}

void GamePlay::DisableEnemyAlarm() {
  setShown(uiContainer.alarmUI, false);
  if (uiContainer.alarmUI)
    if (auto text = engine::textInside(*uiContainer.alarmUI)) text->setEnabled(false);
  alarm = true;
}

void GamePlay::EnableUI() {
  setShown(cfPanel, true);
  setShown(trackPad, true);
  setShown(mainCanvas, true);
  SetCrosshair(true);
}

void GamePlay::DisableUI() {
  setShown(cfPanel, false);
  setShown(trackPad, false);
  setShown(mainCanvas, false);
  SetCrosshair(false);
}

void GamePlay::EnableScopeOnStart() {
  // Asks whether the level screen is still alive: true only in the development set-up, where the
  // controller carries its own level selection.
  auto levelScreen = LevelSelection::instance;
  if (!levelScreen) return;
  const int n = levelScreen->CurrentLevel;
  // Other levels keep the slider value they already have.
  if (n != 4 && n != 7 && n != 9 && n != 22) return;
  if (auto input = PlayerInput())
    if (input->slid) input->slid->setValue(1.3f);
}

void GamePlay::helpshow() {
  // Reading the help holds the game, as the pause button does.
  if (ObjectivePannel && !ObjectivePannel->activeSelf() && helpPausedScale_ < 0.0f) {
    // A negative value means the help is not holding the clock. Saving only in that state keeps a
    // repeated call from storing the help's own zero as the scale to return to.
    helpPausedScale_ = world().time().timeScale;
    world().time().timeScale = 0.0f;
    IsPause = true;
    SetCrosshair(false);
  }
  setShown(ObjectivePannel, true);
}

void GamePlay::helpOff() {
  setShown(ObjectivePannel, false);
  // Starts the level only if nothing has yet; a running level keeps its rounds and waves.
  StartLevel();
  if (helpPausedScale_ >= 0.0f) {
    // Opened at scale 1, the help returns to 1 and clears IsPause. Opened while the clock already
    // stood at 0, it returns to 0 and the game stays paused.
    world().time().timeScale = helpPausedScale_;
    IsPause = helpPausedScale_ == 0.0f;
    // Back to the not-holding mark, so the next helpshow can save the scale again.
    helpPausedScale_ = -1.0f;
    SetCrosshair(true);
  }
}

void GamePlay::firstfiredone() { FirstFire = true; }
