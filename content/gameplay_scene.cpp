#include "content/gameplay_scene.h"

#include <cstdio>

#include "content/bodies.h"
#include "content/front_end_scenes.h"
#include "content/hud_parts.h"
#include "content/landscape.h"
#include "content/level_place.h"
#include "content/level_cast_builder.h"
#include "content/player_health.h"
#include "content/predator_modes.h"
#include "content/level_table.h"
#include "content/rifles.h"
#include "content/settings_panel.h"
#include "engine/audio/audio_source.h"
#include "engine/camera.h"
#include "engine/input/touch_controls.h"
#include "engine/nav/nav_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_builders.h"
#include "game/characters/civilian_ai.h"
#include "game/characters/enemy_ai.h"
#include "game/characters/npc_pool_manager.h"
#include "game/combat/score_manager.h"
#include "game/core/game_play.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/vehicle_selection.h"
#include "game/mission/event_manager.h"
#include "game/mission/mission_text_typing.h"
#include "game/mission/objective_manager.h"
#include "game/mission/target_count_manager.h"
#include "game/mission/timer_script.h"
#include "game/mission/trigger.h"
#include "game/progression/singlton_class.h"
#include "game/player/animated_gun.h"
#include "game/player/fps_input_controller.h"
#include "kit/first_person_controller.h"
#include "kit/weapon_handler.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using engine::World;
using engine::ui::Box;

constexpr Color kPanel{0.05f, 0.07f, 0.06f, 0.75f};
Ref<GameObject> startPointObject(World& world, std::string name, const Ref<GameObject>& parent, const StartPoint& s) {
  auto o = world.createObject(std::move(name), parent);
  o->setPosition(s.position);
  o->setRotation(engine::Quat::euler(s.pitch, s.yaw, 0.0f));
  return o;
}

template <class F>
Ref<engine::Button> button(World& world, const Ref<GamePlay>& gp, const char* op, const Ref<GameObject>& parent,
                           Box box, const char* label, F call) {
  auto b = engine::ui::createButton(world, op, parent, box, label);
  GamePlay* g = gp.get();
  b->onClick.listen(gp.shared(), [g, call] { call(*g); });
  return b;
}

Ref<GameObject> textPanel(World& world, std::string name, const Ref<GameObject>& parent, Box box,
                          std::string textName, std::string text, int fontSize = 28) {
  auto panel = engine::ui::createPanel(world, std::move(name), parent, box, kPanel)->gameObject();
  engine::ui::createText(world, std::move(textName), panel, {10, 5, box.width - 20, box.height - 10}, std::move(text),
                         fontSize)
      ->alignment = engine::TextAlign::MiddleCenter;
  return panel;
}

// Keeps an element laid out on the 1280 x 720 reference at its distance from `corner` of the
// screen ((0, 0) top left, (1, 0) top right, (0.5, 0.5) the middle), so that with the canvas
// scaled by its height the layout holds from 4:3 to 20:9.
void pin(const Ref<GameObject>& o, engine::Vec2 corner) {
  auto r = o ? o->getComponent<engine::UiRect>() : Ref<engine::UiRect>{};
  if (!r) return;
  const engine::Rect box = r->layout({0, 0, 1280, 720});
  r->anchorMin = r->anchorMax = corner;
  r->pivot = {0, 0};
  r->anchoredPosition = {box.x - corner.x * 1280.0f, box.y - corner.y * 720.0f};
  r->sizeDelta = {box.width, box.height};
}

// A gameplay canvas: one canvas unit stays 1/720 of the screen's height, so round things (the
// scope ring) stay round and nothing falls off the bottom on wide screens.
Ref<GameObject> heightScaledCanvas(World& world, const char* name, int sortOrder) {
  auto canvas = engine::ui::createCanvas(world, name, sortOrder);
  canvas->matchWidthOrHeight = 1.0f;
  return canvas->gameObject();
}

constexpr engine::Vec2 kTopLeft{0, 0}, kTopCentre{0.5f, 0}, kTopRight{1, 0}, kMiddle{0.5f, 0.5f},
    kBottomLeft{0, 1}, kBottomCentre{0.5f, 1}, kBottomRight{1, 1};

std::string shortHelpText(const LevelSpec& l) {
  std::string s = "Level " + std::to_string(l.level) + " - targets:";
  for (const auto& t : l.targets) s += " " + t.targetName + " x" + std::to_string(t.targetCount);
  if (l.targets.empty()) s += " none";
  if (l.noOtherKills) s += ". No other kills.";
  return s;
}

// Writes the upgrades of the live save record into the rifle templates when it wakes.
class BoughtUpgrades : public engine::Behaviour {
 public:
  void awake() override {
    auto holder = SingltonClass::Instance;
    if (!holder.assigned() || !holder->data) return;
    // Clip and ammunition come from the shop's catalogue, and the shop writes them when it opens;
    // a mission opened without the shop in this run (at most a rifle choice from the command
    // line, which has no catalogue) takes them from the shipped catalogue.
    if (auto shop = VehicleSelection::instance; !shop.assigned() || shop->jsonplayer.empty()) {
      test templates;
      templates.bullet = bulletTemplates(world());
      for (const auto& rifle : rifleTemplates(world())) templates.cars.push_back({rifle});
      VehicleSelection::ApplyBoughtUpgrades(*holder->data, shippedCatalogue(world()), templates);
    }
    applyRifleUpgrades(world(), *holder->data);
  }
};

}  // namespace

void buildGameplayScene(World& world) {
  std::string error;
  const GameplayData data = loadGameplayData(world.paths().streamingAssets / "data", error);
  if (!error.empty()) world.log().error("GameplayScene: " + error);

  // The save record, then the upgrades it holds written into the rifle templates, before the
  // controller arms the player from them: objects made while a scene builds wake in the order
  // they were made, so a mission opened first (from the command line) has its record in time.
  if (!SingltonClass::Instance) world.createObject("SingltonClass")->addComponent<SingltonClass>();
  world.createObject("RifleUpgrades")->addComponent<BoughtUpgrades>();
  // The controller next, so that it places the player before the rig's own set-up runs.
  auto gpObject = world.createObject("GamePlay");
  auto gp = gpObject->addComponent<GamePlay>();
  world.createObject("EventManager")->addComponent<EventManager>();
  world.createObject("ScoreManager")->addComponent<ScoreManager>();
  world.createObject("NPCPoolManager")->addComponent<NPCPoolManager>();

  // The play area is about 480 by 470 units: half-unit cells keep its navigation build well under
  // a second while agents (radius 0.4) still pass between buildings.
  auto& navBuild = engine::NavSystem::of(world).settings().build;
  navBuild.cellSize = 0.5f;
  navBuild.cellHeight = 0.2f;
  navBuild.agentRadius = 0.5f;
  const LandscapeSite site = buildEnvironment(world, data);
  buildActionCamera(world);

  // HUD --------------------------------------------------------------------------------------
  auto hud = heightScaledCanvas(world, "mainCanvas", 0);
  hud->setActive(false);  // shown when the level starts
  gp->mainCanvas = hud;

  // The player rig, its scope overlay, zoom slider and round count on the HUD; the rifle templates
  // of the shop, of which the controller copies the chosen one under the rig's mount.
  const PlayerRig rig = buildPlayerRig(world, hud);
  applyLookSettings(world, rig);
  addPlayerHealth(world, rig, hud);
  for (const auto& rifle : rifleTemplates(world)) gp->gunlist.push_back(rifle);
  if (!gp->gunlist.empty()) gp->selectedgun = gp->gunlist[0];
  gp->parent = rig.weaponHolder;
  gp->player = rig.root;
  gp->fpsCamera = rig.camera->gameObject();
  buildScopeReadout(world, rig.scopeOverlay, rig.camera);
  pin(button(world, gp, "PauseButtonClick", hud, {1180, 20, 80, 80}, "II", [](GamePlay& g) { g.PauseButtonClick(); })
          ->gameObject(),
      kTopRight);
  pin(button(world, gp, "helpshow", hud, {1090, 20, 80, 80}, "?", [](GamePlay& g) { g.helpshow(); })->gameObject(),
      kTopRight);

  // One card per target kind: its picture with the cap colour, the count left on the picture and
  // the kind's name under it. The count is the card's first text (the strip writes it there).
  auto strip = world.createObject("TargetStrip", hud);
  auto targetManager = strip->addComponent<TargetCountManager>();
  for (int i = 0; i < TargetCountManager::kSlots; ++i) {
    auto slot = engine::ui::createImage(world, "TargetSlot" + std::to_string(i + 1), strip,
                                        {20.0f + 112.0f * i, 16, 104, 70}, "", Color::white())->gameObject();
    auto count = engine::ui::createText(world, "Count", slot, {58, 34, 42, 34}, "0", 28);
    count->alignment = engine::TextAlign::MiddleRight;
    auto nameBack = engine::ui::createPanel(world, "NameBack", slot, {0, 70, 104, 24}, kPanel)->gameObject();
    engine::ui::createText(world, "Name", nameBack, {2, 0, 100, 24}, "", 17)->alignment = engine::TextAlign::MiddleCenter;
    slot->setActive(false);
    targetManager->targetImages.push_back(slot);
  }
  gp->targetManager = targetManager;

  // Under the aim-offset keys of the touch controls.
  auto timerPanel = engine::ui::createPanel(world, "timerPanel", hud, {540, 96, 200, 60}, kPanel)->gameObject();
  pin(timerPanel, kTopCentre);
  auto timerText = engine::ui::createText(world, "timerText", timerPanel, {10, 5, 180, 50}, "00:00:00", 32);
  timerPanel->addComponent<TimerScript>()->timerText = timerText;
  timerPanel->setActive(false);
  gp->uiContainer.timerPanel = timerPanel;

  // Three objective lanes as wide as the Campaign's cards, clear of the aim-offset keys at 4:3.
  auto killCount = engine::ui::createPanel(world, "killCountPanel", hud, {20, 16, 336, 86}, kPanel)->gameObject();
  killCount->setActive(false);
  gp->uiContainer.killCountPanel = killCount;

  auto waves = textPanel(world, "wavesPanel", hud, {390, 160, 500, 80}, "wavesText", "", 36);
  waves->setActive(false);
  pin(waves, kMiddle);
  gp->uiContainer.wavesPanel = waves;

  auto alarmPanel = textPanel(world, "alarmUI", hud, {440, 250, 400, 60}, "alarmText", "They are closing in!", 26);
  alarmPanel->setActive(false);
  pin(alarmPanel, kMiddle);
  gp->uiContainer.alarmUI = alarmPanel;

  // The pop-up sits under the crosshair and hides itself a moment after each score.
  auto popUpText = engine::ui::createText(world, "gotScorePopUp", hud, {440, 410, 400, 50}, "", 32,
                                          Color{1.0f, 0.92f, 0.55f, 1.0f});
  popUpText->alignment = engine::TextAlign::MiddleCenter;
  auto popUp = popUpText->gameObject();
  popUp->addComponent<HideAfterShown>()->seconds = 1.6f;
  popUp->setActive(false);
  pin(popUp, kMiddle);
  gp->uiContainer.gotScorePopUp = popUp;

  auto ammo = textPanel(world, "AmmoEnded", hud, {440, 500, 400, 60}, "AmmoEndedText", "Out of ammunition", 28);
  ammo->setActive(false);
  pin(ammo, kMiddle);
  gp->AmmoEnded = ammo;

  auto pause = engine::ui::createPanel(world, "PauseDialouge", hud, {440, 130, 400, 470}, kPanel)->gameObject();
  engine::ui::createText(world, "PauseTitle", pause, {20, 10, 360, 50}, "Paused", 36);
  button(world, gp, "Resume", pause, {100, 80, 200, 60}, "Resume", [](GamePlay& g) { g.Resume(); });
  button(world, gp, "Restart", pause, {100, 160, 200, 60}, "Restart", [](GamePlay& g) { g.Restart(); });
  button(world, gp, "gotogunselection", pause, {100, 240, 200, 60}, "Rifles", [](GamePlay& g) { g.gotogunselection(); });
  button(world, gp, "mainmenu", pause, {100, 320, 200, 60}, "Main menu", [](GamePlay& g) { g.mainmenu(); });
  addSettingsButton(world, hud, pause, {100, 400, 200, 60});
  pause->setActive(false);
  pin(pause, kMiddle);
  gp->PauseDialouge = pause;

  auto survivalEnd = engine::ui::createPanel(world, "survivalRecordPanel", hud, {390, 160, 500, 400}, kPanel)->gameObject();
  engine::ui::createText(world, "SurvivalTitle", survivalEnd, {20, 10, 460, 50}, "You survived", 36);
  auto yourTime = engine::ui::createText(world, "yourSurvivalTimeText", survivalEnd, {20, 70, 460, 50}, "", 32);
  auto bestTime = engine::ui::createText(world, "survivalRecordText", survivalEnd, {20, 130, 460, 50}, "", 28);
  button(world, gp, "Restart", survivalEnd, {40, 300, 200, 60}, "Again", [](GamePlay& g) { g.Restart(); });
  button(world, gp, "mainmenu", survivalEnd, {260, 300, 200, 60}, "Main menu", [](GamePlay& g) { g.mainmenu(); });
  survivalEnd->setActive(false);
  pin(survivalEnd, kMiddle);
  gp->uiContainer.survivalRecordPanel = survivalEnd;
  gp->uiContainer.yourSurvivalTimeText = yourTime->gameObject();
  gp->uiContainer.survivalRecordText = bestTime->gameObject();

  auto huntEnd = engine::ui::createPanel(world, "huntingRecordPanel", hud, {390, 160, 500, 400}, kPanel)->gameObject();
  engine::ui::createText(world, "HuntingTitle", huntEnd, {20, 10, 460, 50}, "Creatures hunted", 36);
  auto hunted = engine::ui::createText(world, "huntingRecordText", huntEnd, {20, 80, 460, 60}, "0", 40);
  button(world, gp, "Restart", huntEnd, {40, 300, 200, 60}, "Again", [](GamePlay& g) { g.Restart(); });
  button(world, gp, "mainmenu", huntEnd, {260, 300, 200, 60}, "Main menu", [](GamePlay& g) { g.mainmenu(); });
  huntEnd->setActive(false);
  pin(huntEnd, kMiddle);
  gp->uiContainer.huntingRecordPanel = huntEnd;
  gp->uiContainer.huntingRecordText = hunted->gameObject();

  auto levelEnd = textPanel(world, "LevelEndPannel", hud, {390, 260, 500, 100}, "LevelEndText", "Level complete", 36);
  levelEnd->setActive(false);
  pin(levelEnd, kMiddle);
  gp->LevelEndPannel = levelEnd;

  // The touch controls and the look pad live on their own canvas, under the HUD.
  auto controls = heightScaledCanvas(world, "ControlsCanvas", -1);
  gp->cfPanel = engine::ui::createGroup(world, "cfPanel", controls);
  gp->trackPad = engine::ui::createGroup(world, "trackPad", controls);
  gp->cfPanel->setActive(false);
  // The on-screen controls follow these two groups: hidden (and inert) at the briefing, in the kill
  // camera and once the player is dead.
  engine::TouchControls::of(world).showWith(gp->cfPanel, gp->trackPad);

  // Over the HUD: notices that outlive it, level help, cutscene skip, the help panel.
  auto overlay = heightScaledCanvas(world, "OverlayCanvas", 5);
  auto offline = textPanel(world, "internetconnectionerror", overlay, {390, 600, 500, 60}, "OfflineText",
                           "No internet connection", 26);
  offline->setActive(false);
  pin(offline, kBottomCentre);
  gp->internetconnectionerror = offline;
  auto skip = button(world, gp, "SkipCutscene", overlay, {1080, 620, 180, 70}, "Skip", [](GamePlay& g) { g.SkipCutscene(); });
  skip->gameObject()->setActive(false);
  pin(skip->gameObject(), kBottomRight);
  gp->uiContainer.skipBtn = skip->gameObject();
  auto help = engine::ui::createPanel(world, "ObjectivePannel", overlay, {240, 90, 800, 540}, kPanel)->gameObject();
  engine::ui::createText(world, "HelpTitle", help, {30, 16, 740, 44}, "How to play", 32)->alignment =
      engine::TextAlign::MiddleCenter;
  engine::ui::createText(world, "HelpText", help, {40, 70, 720, 370}, "", 22)
      ->gameObject()
      ->addComponent<ControlsHelpText>();
  button(world, gp, "helpOff", help, {300, 456, 200, 64}, "Got it", [](GamePlay& g) { g.helpOff(); });
  help->setActive(false);
  pin(help, kMiddle);
  gp->ObjectivePannel = help;

  // The briefing, on top of everything until it is confirmed.
  auto briefingCanvas = heightScaledCanvas(world, "BriefingCanvas", 10);
  auto briefing = engine::ui::createPanel(world, "MissionTextTyping", briefingCanvas, {240, 140, 800, 440}, kPanel)->gameObject();
  pin(briefing, kMiddle);
  auto briefingText = engine::ui::createText(world, "txt", briefing, {30, 30, 740, 300}, "", 30);
  auto typing = briefing->addComponent<MissionTextTyping>();
  typing->txt = briefingText;
  for (const auto& l : data.levels) typing->story.push_back(l.story);
  auto ok = engine::ui::createButton(world, "ok", briefing, {300, 350, 200, 70}, "OK");
  MissionTextTyping* t = typing.get();
  ok->onClick.listen(typing.shared(), [t] { t->ok(); });

  // Campaign levels ------------------------------------------------------------------------------
  auto levelsRoot = world.createObject("Levels");
  for (const auto& l : data.levels) {
    char name[16];
    std::snprintf(name, sizeof name, "Level%02d", l.level);
    auto content = world.createObject(name, levelsRoot);
    content->setActive(false);
    Levels record;
    record.LevelsObject = content;
    record.Playerpos = startPointObject(world, "PlayerStart", content, l.start);
    record.noOtherKills = l.noOtherKills;
    for (const auto& target : l.targets)
      record.targets.push_back({target.targetName, target.targetCount, target.targetSprite});
    // Only the level being played gets its people: the others are never shown in this scene.
    if (ModeSelection::Selected() == ModeSelection::Campaign && l.level == LevelSelection::Selected())
      buildLevelCast(world, content, l, site);
    // On the HUD, so that it goes away with it under the kill camera and at the results.
    auto shortHelp = textPanel(world, std::string(name) + "Help", hud, {20, 650, 620, 52},
                               "ShortHelpText", shortHelpText(l), 22);
    shortHelp->setActive(false);
    pin(shortHelp, kBottomLeft);
    record.LevelShortHelp = shortHelp;
    if (l.level == LevelSelection::Selected() && ModeSelection::Selected() == ModeSelection::Campaign) {
      buildLevelPlace(world, data, l.level, content);
      // A level with gold rings to collect shows how many are in, under the rounds left.
      if (auto rings = content->getComponentInChildren<trigger>(true)) {
        auto panel = textPanel(world, "ringCountPanel", hud, {1090, 166, 170, 44}, "ringCountText",
                               RingCountText::describe(0), 24);
        pin(panel, kTopRight);
        auto mirror = panel->addComponent<RingCountText>();
        mirror->counter = rings->gameObject();
        mirror->text = engine::textInside(*panel);
      }
    }
    gp->level.push_back(std::move(record));
  }

  // Survival -------------------------------------------------------------------------------------
  gp->survivalMode.playerPosition = startPointObject(world, "SurvivalStart", {}, data.survival.start);
  // Hunter ---------------------------------------------------------------------------------------
  gp->hunterMode.playerPosition = startPointObject(world, "HunterStart", {}, data.hunter.start);
  auto objectivesObject = world.createObject("HunterObjectives");
  auto objectives = objectivesObject->addComponent<ObjectiveManager>();
  for (std::size_t i = 0; i < data.hunter.creatures.size(); ++i) {
    const auto& c = data.hunter.creatures[i];
    objectives->targetNames.push_back(c.name);
    objectives->targetSprites.push_back(c.sprite);
    auto lane = engine::ui::createImage(world, "Objective" + std::to_string(i + 1), killCount,
                                        {8.0f + 108.0f * static_cast<float>(i), 8, 104, 70}, c.sprite);
    engine::ui::createText(world, "Wanted", lane->gameObject(), {58, 34, 42, 34}, "0", 28)->alignment =
        engine::TextAlign::MiddleRight;
    lane->gameObject()->setActive(false);
    objectives->targetImages.push_back(lane);
  }
  objectivesObject->setActive(false);
  gp->hunterMode.objectiveManager = objectives;

  // Spawners, creatures and the mode cutscenes of Survival and Hunter.
  buildPredatorModes(world, *gp, data, {killCount, briefingCanvas});

}

}  // namespace content
