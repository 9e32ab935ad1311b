/*
 * Builds the front end's screens in code and registers them as scenes. Each builder here makes a
 * canvas, puts the screen's behaviour on an object, and fills that behaviour's fields with the
 * widgets it will update, show or hide; the buttons call back into it. The screens share one save
 * holder, which is made by whichever of them runs first. Every registered builder is wrapped so
 * that loading its scene also adds the scene's name to a history that the report reads.
 */
#include "content/front_end_scenes.h"

#include "content/front_end_ui.h"
#include "content/level_table.h"
#include "content/settings_panel.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "game/ads/ads_manager.h"
#include "game/frontend/href_manager.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/mode_selection.h"
#include "game/frontend/termandcondition.h"
#include "game/progression/save_load_manager.h"
#include "game/progression/singlton_class.h"
#include "platform/ads/ad_sdk.h"

namespace content {

using namespace content::ui;
using engine::World;

// Callers get the list itself, not a copy. It is a function static, so it exists from the first
// call and keeps growing across scene changes.
std::vector<std::string>& sceneHistory() {
  static std::vector<std::string> history;
  return history;
}

// The name and builder are moved into the returned function, which can then outlive this call. The
// name is recorded before the builder runs, so a scene whose build throws still appears in the
// history.
engine::SceneBuilder recordedScene(std::string name, engine::SceneBuilder builder) {
  return [name = std::move(name), builder = std::move(builder)](World& w) {
    sceneHistory().push_back(name);
    builder(w);
  };
}

namespace {

constexpr const char* kClick = "ui_click";

// The live record's holder; the front end normally makes it on the consent screen, and a run
// started on a later screen makes it there.
void ensureSaveHolder(World& w) {
  // Does nothing while a holder exists, so each screen can call it without asking which one came
  // first.
  if (!SingltonClass::Instance) w.createObject("SingltonClass")->addComponent<SingltonClass>();
}

// The audio source is added first, so it is already on the object when the screen's behaviour
// joins it.
Ref<GameObject> screenObject(World& w, const char* name) {
  auto o = w.createObject(name);
  o->addComponent<engine::AudioSource>();
  return o;
}

// A menu screen of the front end: the save holder, its canvas on the dark backdrop, and the
// screen's object with its behaviour, which clicks when a button is tapped.
template <class T>
std::pair<Screen, Ref<T>> menuScreen(World& w, const char* canvas, const char* name) {
  // The holder comes before the screen's behaviour, so a screen opened directly already has one to
  // look for.
  ensureSaveHolder(w);
  auto s = makeScreen(w, canvas, {0.07f, 0.08f, 0.1f, 1});
  auto screen = screenObject(w, name)->template addComponent<T>();
  screen->buttonSound = kClick;
  return {s, screen};
}

// Coins and diamonds at the top right of a screen.
struct Purse {
  // Handed to the screen's behaviour, which replaces the placeholder texts with real amounts.
  Ref<engine::Text> coins, diamonds;
};
Purse purse(World& w, const Ref<GameObject>& frame) {
  auto bar = panel(w, "Purse", frame, {880, 16, 380, 56}, {0, 0, 0, 0.45f});
  auto coin = panel(w, "CoinIcon", bar, {12, 14, 28, 28}, kGold);
  (void)coin;
  Purse p;
  p.coins = label(w, "balanceText", bar, {46, 0, 170, 56}, "$0", 28, kGold, engine::TextAlign::MiddleLeft);
  auto gem = panel(w, "DiamondIcon", bar, {230, 14, 28, 28}, {0.45f, 0.8f, 1.0f, 1.0f});
  (void)gem;
  p.diamonds = label(w, "DiamondText", bar, {266, 0, 110, 56}, "0", 28, {0.6f, 0.88f, 1.0f, 1},
                     engine::TextAlign::MiddleLeft);
  return p;
}

Ref<GameObject> noConnectionNotice(World& w, const Ref<GameObject>& frame) {
  auto n = panel(w, "checkconnectionerror", frame, {390, 650, 500, 50}, {0.35f, 0.08f, 0.05f, 0.9f});
  label(w, "checkconnectionerrorText", n, {0, 0, 500, 50}, "No internet connection", 24, kWarning);
  // Starts hidden. The caller stores the returned object in its behaviour, which can then show it.
  n->setActive(false);
  return n;
}

// Consent -------------------------------------------------------------------------------------

void buildConsent(World& w) {
  ensureSaveHolder(w);
  // Coming back to this screen while a manager exists must not make a second one.
  if (!AdsManager::instance) {
    auto adsObject = w.createObject("AdsManager");
    // The manager takes its SDK when it is created, so the object stays inactive until it has one.
    adsObject->setActive(false);
    auto ads = adsObject->addComponent<AdsManager>();
    ads->sdk = platform::ads::makeHouseAdSdk(w);
    ads->gameMode = AdsManager::Live;
    ads->androidAdmobAppId = "ca-app-pub-7311542085624193~5120369471";
    ads->androidAdmobBanner = "ca-app-pub-7311542085624193/2847163950";
    ads->androidAdmobInterstitial = "ca-app-pub-7311542085624193/6094725318";
    // The SDK, mode and ids have to be set above this line, because activation is what lets the
    // manager start with them.
    adsObject->setActive(true);
  }

  auto s = makeScreen(w, "ConsentCanvas");
  auto screen = screenObject(w, "termandcondition")->addComponent<termandcondition>();
  label(w, "Title", s.frame, {240, 60, 800, 110}, "SNIPER", 96, kGold);

  auto policy = panel(w, "privacypolicyPannel", s.frame, {240, 200, 800, 400});
  label(w, "PolicyTitle", policy, {0, 20, 800, 56}, "Before you play", 40, Color::white());
  auto text = label(w, "PolicyText", policy, {60, 96, 680, 170},
                    "This game keeps your progress on this device and shows ads between missions. Please "
                    "read our <link=\"privacy\"><color=#F0B030><b>privacy policy</b></color></link>.",
                    28, Color::white(), engine::TextAlign::UpperLeft);
  // Lets taps reach the text, so that the HrefManager on the same object can notice the link.
  text->raycastTarget = true;
  text->gameObject()->addComponent<HrefManager>();
  // The callback holds a bare pointer, and the owner passed beside it is the same screen. Keep the
  // two in step when adding buttons.
  button(w, "loadnext", policy, {250, 296, 300, 76}, "Accept", screen.shared(), [p = screen.get()] { p->loadnext(); },
         kAccent, 32);
  // Hidden until the screen's behaviour, which receives it on the next line, shows it.
  policy->setActive(false);
  screen->privacypolicyPannel = policy;
  screen->checkconnectionerror = noConnectionNotice(w, s.frame);
  auto loading = loadingPanel(w, s.canvas, "loadingAdPanel");
  screen->loadingAdPanel = loading;
}

// Main menu -----------------------------------------------------------------------------------

void buildMainMenu(World& w) {
  ensureSaveHolder(w);
  auto s = makeScreen(w, "MainMenuCanvas", {0.08f, 0.11f, 0.09f, 1});
  auto menuObject = screenObject(w, "MainMenu");
  auto menu = menuObject->addComponent<MainMenu>();
  menu->buttonSound = kClick;
  // Play leads to the shop rather than straight to a mission.
  menu->NextSceneName = kShopScene;
  // Store addresses: the game's page and the publisher's listing.
  menu->Rateus = "https://play.sniper-game.example/store/game";
  menu->MoreApps = "https://play.sniper-game.example/store/publisher";
  // The buttons below take both forms of the same menu: the shared reference as owner and the bare
  // pointer for the callback.
  auto owner = menu.shared();
  MainMenu* m = menu.get();

  label(w, "Title", s.frame, {0, 70, 1280, 120}, "SNIPER", 110, kGold);
  label(w, "Subtitle", s.frame, {0, 186, 1280, 40}, "Hold the high ground. Make every shot count.", 26, kDim);
  auto p = purse(w, s.frame);
  // The menu gets the labels themselves, so it can write the amounts without searching for them by
  // name.
  menu->balanceText = p.coins;
  menu->diamondText = p.diamonds;

  button(w, "Play", s.frame, {490, 270, 300, 96}, "PLAY", owner, [m] { m->Play(); }, kAccent, 44);
  // Built before the button, whose callback captures the reference and tests it before use in case
  // the panel is gone.
  auto settings = buildSettingsPanel(w, s.canvas);
  button(w, "OpenSettings", s.frame, {490, 390, 300, 64}, "Settings", owner, [settings] {
    if (settings) settings->OpenSettings();
  });
  button(w, "RateUs", s.frame, {330, 480, 300, 64}, "Rate us", owner, [m] { m->RateUs(); });
  button(w, "MoreApp", s.frame, {650, 480, 300, 64}, "More games", owner, [m] { m->MoreApp(); });
  // Two buttons share one place. The label tells the present state and the method the change:
  // "Sound: on" calls soundoffun. One of them must be hidden at a time, or they would overlap, and
  // the menu starts with "Sound: on" showing.
  menu->soundoff =
      button(w, "soundoffun", s.frame, {40, 600, 220, 64}, "Sound: on", owner, [m] { m->soundoffun(); })->gameObject();
  menu->soundon =
      button(w, "soundonfun", s.frame, {40, 600, 220, 64}, "Sound: off", owner, [m] { m->soundonfun(); })->gameObject();
  menu->soundon->setActive(false);
  button(w, "QuitPanel", s.frame, {1020, 600, 220, 64}, "Quit", owner, [m] { m->QuitPanel(); });
  auto info = label(w, "deviceInfo", s.frame, {40, 16, 400, 40}, "RAM :", 20, kDim, engine::TextAlign::MiddleLeft);
  menu->deviceInfo = info->gameObject();
  menu->checkconnectionerror = noConnectionNotice(w, s.frame);

  // Hangs from the canvas rather than the frame, like the loading panel; the menu gets its root so
  // that it can show and hide question and buttons together.
  auto quit = modal(w, "quitPanel", s.canvas, 560, 280);
  label(w, "QuitQuestion", quit.card, {0, 30, 560, 80}, "Leave the game?", 36);
  button(w, "quit", quit.card, {60, 160, 200, 72}, "Quit", owner, [m] { m->quit(); }, kWarning);
  button(w, "NoQuit", quit.card, {300, 160, 200, 72}, "Stay", owner, [m] { m->NoQuit(); }, kAccent);
  menu->quitPanel = quit.root;
  menu->Loading = loadingPanel(w, s.canvas);
}

// Mode screen ---------------------------------------------------------------------------------

void buildModeSelection(World& w) {
  auto [s, screen] = menuScreen<ModeSelection>(w, "ModeCanvas", "ModeSelection");
  auto owner = screen.shared();
  ModeSelection* m = screen.get();
  label(w, "Title", s.frame, {0, 24, 1280, 70}, "Choose a mode", 52, kGold);

  // The order is shared: survival is 0, hunter 1 and campaign 2 here, in the buttons below and in
  // selectImages. A new mode has to take the same place in all three.
  screen->selectedModes = {
      {"mode_survival", "Survival: predators pour in from the dark in rising waves. Hold out as long as you can; "
                        "your best time is kept."},
      {"mode_hunter", "Hunter: the savanna is yours. Hunt the creatures each objective asks for - and only those."},
      {"mode_campaign", "Campaign: thirty missions, each with its named targets. Keep civilians safe, earn coins "
                        "and diamonds, unlock the next level."},
  };
  // `op` becomes the button object's name, and `text` is both its label and the end of its
  // highlight's name.
  struct ModeButton {
    const char* op;
    const char* text;
    std::function<void()> call;
  };
  const ModeButton buttons[] = {{"SelectSurvivalMode", "Survival", [m] { m->SelectSurvivalMode(); }},
                                {"SelectHunterMode", "Hunter", [m] { m->SelectHunterMode(); }},
                                {"SelectCampaign", "Campaign", [m] { m->SelectCampaign(); }}};
  // Sized first, since the loop assigns by index instead of appending.
  screen->selectImages.resize(3);
  for (int i = 0; i < 3; ++i) {
    const float x = 100;
    // The rows start at 130, 280 and 430.
    const float y = 130 + 150.0f * static_cast<float>(i);
    // The ring is 8 units larger than the button on each side, 336 by 136 around 320 by 120, and
    // is made first so that the button is drawn over it. It ignores taps so that its edge does not
    // catch them.
    auto ring = panel(w, std::string("Highlight") + buttons[i].text, s.frame, {x - 8, y - 8, 336, 136}, kAccent);
    ring->getComponent<engine::Image>()->raycastTarget = false;
    screen->selectImages[static_cast<std::size_t>(i)] = ring;
    button(w, buttons[i].op, s.frame, {x, y, 320, 120}, buttons[i].text, owner, buttons[i].call, kButton, 38);
  }
  // The picture and the description below both start on campaign, entry 2 of selectedModes. Change
  // them together.
  auto picture = engine::ui::createImage(w, "modeImage", s.frame, {500, 120, 680, 340}, "mode_campaign");
  picture->raycastTarget = false;
  screen->modeImage = picture;
  screen->modeDescription = label(w, "modeDescription", s.frame, {500, 470, 680, 110},
                                  screen->selectedModes[2].modeDesc, 26, Color::white(), engine::TextAlign::UpperLeft);
  button(w, "BackBtn", s.frame, {100, 600, 240, 72}, "Back", owner, [m] { m->BackBtn(); });
  button(w, "Select", s.frame, {940, 600, 240, 72}, "Play", owner, [m] { m->Select(); }, kAccent, 34);
  screen->Loading = loadingPanel(w, s.canvas);
}

// Level screen --------------------------------------------------------------------------------

struct Landscape {
  const char* name;
  Color colour;
};
// The five preview groups in order; the level table places each level's landscape by its group.
const Landscape kGroups[] = {{"Desert", {0.78f, 0.64f, 0.38f, 1}},
                             {"Night", {0.2f, 0.26f, 0.5f, 1}},
                             {"Tropical", {0.22f, 0.55f, 0.3f, 1}},
                             {"Volcanic", {0.62f, 0.22f, 0.12f, 1}},
                             {"Savanna", {0.66f, 0.58f, 0.2f, 1}}};

void buildLevelSelection(World& w) {
  auto [s, screen] = menuScreen<LevelSelection>(w, "LevelCanvas", "LevelSelection");
  auto owner = screen.shared();
  LevelSelection* l = screen.get();
  label(w, "Title", s.frame, {0, 20, 1280, 64}, "Campaign", 50, kGold);

  // Stays null when there is no holder or the holder has not loaded its data yet.
  auto record = SingltonClass::Instance && SingltonClass::Instance->data ? SingltonClass::Instance->data : nullptr;
  // Started straight on this screen, the holder made above reads the save only once the scene
  // starts: the labels read it now, as the screen's start will.
  if (!record) {
    try {
      // A save that cannot be read leaves the record null, and the screen goes on with level 1
      // unlocked.
      record = SaveLoadManager::LoadData();
    } catch (const SaveFileError&) {
    }
  }
  const int unlocked = record ? record->levelsUnlocked : 1;
  // Has to be set before the loop below, which asks Playable about each level.
  screen->unavailable = unplayableLevels(w.paths().streamingAssets / "data", LevelSelection::kLevels);
  std::vector<int> damaged;
  screen->levelSprites = {"landscape_0", "landscape_1", "landscape_2", "landscape_3", "landscape_4"};
  // Six columns by five rows of level buttons, each tinted by its landscape.
  for (int level = 1; level <= LevelSelection::kLevels; ++level) {
    // Levels count from 1 and cells from 0. Level 8 falls in column 1, row 1, so its box starts at
    // x 166, y 206.
    const int col = (level - 1) % 6, row = (level - 1) / 6;
    const Box box{60.0f + 106.0f * static_cast<float>(col), 110.0f + 96.0f * static_cast<float>(row), 96, 84};
    auto b = engine::ui::createButton(w, "Level" + std::to_string(level), s.frame, box);
    // PreviewOf supplies the index into kGroups, so its result must stay within 0 to 4.
    const Color tint = kGroups[LevelSelection::PreviewOf(level)].colour;
    b->getComponent<engine::Image>()->color = tint;
    // First child: the highlight of the selected level (the level screen shows the first child).
    auto ring = panel(w, "Selected", b->gameObject(), {-6, -6, 108, 96}, {1, 1, 1, 0.0f});
    ring->getComponent<engine::Image>()->raycastTarget = false;
    // The ring panel itself is fully transparent; what shows is a bar along its top and another
    // along its bottom, at 88 of its 96 units. None of the three takes taps from the button below.
    auto ringEdge = panel(w, "SelectedEdge", ring, {0, 0, 108, 8}, Color::white());
    ringEdge->getComponent<engine::Image>()->raycastTarget = false;
    auto ringBottom = panel(w, "SelectedEdgeBottom", ring, {0, 88, 108, 8}, Color::white());
    ringBottom->getComponent<engine::Image>()->raycastTarget = false;
    ring->setActive(false);
    // A level whose data is damaged looks locked, whether unlocked or not, and says why.
    const bool broken = !screen->Playable(level);
    if (broken) damaged.push_back(level);
    // Damage overrides progress: an unlocked level with broken data is not open.
    const bool open = level <= unlocked && !broken;
    label(w, "Number", b->gameObject(), {0, 0, 96, 60}, std::to_string(level), 34,
          open ? Color::white() : Color{1, 1, 1, 0.45f});
    // With five levels unlocked and none damaged, levels 1 to 4 show nothing, 5 shows "NEXT" and 6
    // onwards show "locked".
    label(w, "State", b->gameObject(), {0, 52, 96, 28},
          broken ? "damaged" : open ? (level == unlocked ? "NEXT" : "") : "locked", 18,
          broken ? kWarning : open ? Color::white() : Color{1, 1, 1, 0.55f});
    // Replaces the full tint set above with 35 percent of it, so the landscape can still be told
    // from a closed level; desert red goes from 0.78 to about 0.27.
    if (!open) b->getComponent<engine::Image>()->color = {tint.r * 0.35f, tint.g * 0.35f, tint.b * 0.35f, 1};
    b->interactable = false;  // the screen opens the unlocked ones
    // `level` is captured by value, so each button keeps its own number after the loop moves on.
    b->onClick.listen(owner, [l, level] { l->PlayLevel(level); });
    // Appended in level order, so levels[0] is level 1.
    screen->levels.push_back(b);
  }
  // Legend of the five landscapes.
  for (int g = 0; g < 5; ++g) {
    // The loop's five steps must match the entries of kGroups. Swatches stand 126 units apart, and
    // the label starts 28 to the right of its swatch.
    const float x = 60.0f + 126.0f * static_cast<float>(g);
    panel(w, "LegendSwatch" + std::to_string(g), s.frame, {x, 600, 22, 22}, kGroups[g].colour);
    label(w, "Legend" + std::to_string(g), s.frame, {x + 28, 592, 98, 38}, kGroups[g].name, 17, kDim,
          engine::TextAlign::MiddleLeft);
  }
  // Placeholder picture and number; the screen gets both widgets so that it can change them with
  // the selection.
  auto preview = engine::ui::createImage(w, "levelImage", s.frame, {730, 110, 490, 276}, "landscape_0");
  preview->raycastTarget = false;
  screen->levelImage = preview;
  label(w, "LevelLabel", s.frame, {730, 400, 200, 60}, "Level", 36, kDim, engine::TextAlign::MiddleLeft);
  screen->levelNumberText = label(w, "levelNumberText", s.frame, {850, 400, 150, 60}, "1", 44, kGold,
                                  engine::TextAlign::MiddleLeft);
  button(w, "PlayGame", s.frame, {930, 480, 290, 84}, "Play", owner, [l] { l->PlayGame(); }, kAccent, 38);
  button(w, "back", s.frame, {60, 640, 200, 64}, "Back", owner, [l] { l->back(); });
  if (!damaged.empty()) {
    std::string list;
    // Joins the numbers as a sentence would: 3, 7 and 9 give "3, 7 and 9", two give "3 and 7", and
    // a single one stands alone because the first entry takes no separator.
    for (std::size_t i = 0; i < damaged.size(); ++i)
      list += (i == 0 ? "" : i + 1 == damaged.size() ? " and " : ", ") + std::to_string(damaged[i]);
    // Picks between "Level 3 cannot be played: its" and "Levels 3 and 7 cannot be played: their".
    const bool one = damaged.size() == 1;
    // A long list would not fit the line: past six levels only their number is given.
    const std::string text = damaged.size() == LevelSelection::kLevels ? "No level can be played: the level data could not be loaded."
                             : damaged.size() > 6 ? std::to_string(damaged.size()) + " levels cannot be played: their data could not be loaded."
                             : (one ? "Level " : "Levels ") + list + (one ? " cannot be played: its" : " cannot be played: their") +
                                   " data could not be loaded.";
    label(w, "unavailableText", s.frame, {290, 640, 930, 64}, text, 22, kWarning, engine::TextAlign::MiddleLeft);
  }
  screen->Loading = loadingPanel(w, s.canvas);
}

}  // namespace

// The same constant goes to the world and to the history wrapper, so recorded names match
// registered ones. This only registers the builders; a screen is made when its builder is called.
void registerFrontEndScenes(World& world) {
  world.registerScene(kConsentScene, recordedScene(kConsentScene, buildConsent));
  world.registerScene(kMainMenuScene, recordedScene(kMainMenuScene, buildMainMenu));
  world.registerScene(kShopScene, recordedScene(kShopScene, buildShopScene));
  world.registerScene(kModeScene, recordedScene(kModeScene, buildModeSelection));
  world.registerScene(kLevelScene, recordedScene(kLevelScene, buildLevelSelection));
}

}  // namespace content
