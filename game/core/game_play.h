#pragma once
// The controller of the gameplay scene: sets the scene up for the chosen mode and Campaign level,
// holds the game still until the briefing is confirmed, starts the level, judges kills, ends the
// mission (the results scene in Campaign, an end panel in Hunter and Survival), serves the pause
// dialog, and alerts, freezes and unfreezes the characters. Also drives its HUD: score pop-up,
// notice panel, Survival wave cycle, alarm banner, HUD groups and help panel.

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "game/core/levels.h"
#include "game/core/observer.h"

class FPSInputController;
class ObjectiveManager;
class TargetCountManager;

// The HUD objects the controller shows, hides and writes.
struct UIContainer {
  engine::Ref<engine::GameObject> timerPanel;  // carries the Survival TimerScript
  engine::Ref<engine::GameObject> killCountPanel;
  // The Survival wave banner and the notice panel: one object for both.
  engine::Ref<engine::GameObject> wavesPanel;
  engine::Ref<engine::GameObject> survivalRecordPanel;
  engine::Ref<engine::GameObject> huntingRecordPanel;
  engine::Ref<engine::GameObject> yourSurvivalTimeText;
  engine::Ref<engine::GameObject> survivalRecordText;
  engine::Ref<engine::GameObject> huntingRecordText;
  engine::Ref<engine::GameObject> alarmUI;
  engine::Ref<engine::GameObject> gotScorePopUp;
  engine::Ref<engine::GameObject> skipBtn;
};

struct SurvivalMode {
  engine::Ref<engine::GameObject> playerPosition;
  engine::Ref<engine::GameObject> spawner;          // carries a SharkSpawner
  engine::Ref<engine::GameObject> cutsceneManager;  // carries the SurvivalCutscene
};

struct HunterMode {
  engine::Ref<engine::GameObject> playerPosition;
  engine::Ref<engine::GameObject> spawner;  // carries a SharkSpawner
  engine::Ref<ObjectiveManager> objectiveManager;
  engine::Ref<engine::GameObject> cutsceneManager;  // carries the HunterCutscene
};

class GamePlay : public engine::Behaviour {
 public:
  // The scene's controller; after its scene is gone still readable (the results screen reads
  // `failMessage` through it).
  static inline engine::Ref<GamePlay> instance;

  engine::Ref<engine::GameObject> fpsCamera;  // carries the audio source whose volume is set
  engine::Ref<engine::GameObject> PauseDialouge;
  std::string failMessage;
  // Entry k - 1 describes Campaign level k. Released when the controller is destroyed.
  std::vector<Levels> level;
  engine::Ref<engine::GameObject> player;  // carries the FPSInputController
  engine::Ref<engine::GameObject> ObjectivePannel;
  engine::Ref<engine::GameObject> LevelEndPannel;
  engine::Ref<engine::GameObject> mainCanvas;
  engine::Ref<engine::GameObject> cfPanel;
  engine::Ref<engine::GameObject> trackPad;
  int EnemyCount = 0;
  bool FirstFire = false;
  bool IsPause = false;
  int prisonerCount = 0;
  int BoatCount = 0;
  int debuglevel = 1;
  engine::RefList<engine::GameObject> gunlist;  // rifle templates, one per shop index
  engine::Ref<engine::GameObject> selectedgun;
  engine::Ref<engine::GameObject> parent;
  engine::Ref<engine::GameObject> AmmoEnded;
  engine::Ref<engine::GameObject> internetconnectionerror;
  float survivalRecord = 0.0f;  // seconds survived in this Survival run
  Observer observer;
  bool testing = false;
  int enemyWaves = 0;
  bool alarm = true;
  int targetCount = 0;
  engine::Ref<TargetCountManager> targetManager;
  UIContainer uiContainer;
  SurvivalMode survivalMode;
  HunterMode hunterMode;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void StartLevel();
  void EnemyKilled(const engine::Ref<engine::GameObject>& obj);
  void ObjectiveAcheived(const engine::Ref<engine::GameObject>& obj);
  void CivilianKilled();
  void gameover();
  void levelcomplete();
  void NextScene();
  void ModeGameOver();

  void PauseButtonClick();
  void Resume();
  void mainmenu();
  void Restart();
  void gotogunselection();

  void StartCutscene();
  void StopCutscene();
  void SkipCutscene();

  void RegisterObserver(const engine::Ref<engine::GameObject>& enemy);
  void NotifyObserver();
  void FreezeAll();
  void UnFreezeAll();

  // HUD ----------------------------------------------------------------------------------------
  void GiveScorePopUp(int score, const std::string& shotType);
  void ShowNotifPanel(const std::string& msg, engine::Color color);
  void HideNotifPanel();
  void ShowEnemyWaveUI();
  void HideEnemyWaveUI();
  void TimePassed();
  // `timer` in seconds; `maxTime` the text the timer showed.
  void TimerStopped(float timer, const std::string& maxTime);
  void SetEnemyAlarm(const std::string& msg);
  void DisableEnemyAlarm();
  void EnableUI();
  void DisableUI();
  void EnableScopeOnStart();
  void helpshow();
  void helpOff();
  void firstfiredone();

  // The record of the Campaign level being played; null outside Campaign or when the level table
  // has no entry for the selected level.
  Levels* CurrentLevelRecord();
  // The player input on `player`; absent without one.
  engine::Ref<FPSInputController> PlayerInput() const;

 private:
  void ArmPlayer();
  void PlaceAt(const engine::Ref<engine::GameObject>& startPoint);
  void FaceStartPoint(const engine::Ref<engine::GameObject>& startPoint);
  void SetCrosshair(bool shown);
  void ScheduleGameoverOnCivilian();

  bool subscribedToHub_ = false;
  // A level starts once per load of the scene, whichever of the briefing and the help panel asks.
  bool levelStarted_ = false;
  // The help panel pauses the game; the time scale it found, restored when it closes (< 0: none).
  float helpPausedScale_ = -1.0f;
  bool levelMissing_ = false;  // Campaign level without a table entry: the scene is being left
};
