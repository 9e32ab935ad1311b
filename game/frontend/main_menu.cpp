/*
 * Drives the main menu. Opening it restores normal time, applies the stored sound switch and a
 * quality level, and shows the purse, which each update then keeps in step with the live save
 * record. The sound buttons change the volume, the two icons and the stored switch together, so
 * that the next opening finds the same state.
 */
#include "game/frontend/main_menu.h"

#include "engine/audio/audio_system.h"
#include "engine/world.h"
#include "game/frontend/game_settings.h"
#include "game/frontend/screen_helpers.h"

void MainMenu::awake() { instance = self<MainMenu>(); }

void MainMenu::start() {
  world().time().timeScale = 1.0f;
  if (!world().device().networkReachable()) world().log().debug("Error. Check internet connection!");
  const GameSettings settings = GameSettings::load(world().prefs());
  auto& audio = engine::AudioSystem::of(world());
  // A stored value other than 0 or 1 leaves both the volume and the icons as they are.
  switch (world().prefs().getInt("sound")) {
    case 0:
      audio.setMasterVolume(settings.masterVolume(0));
      frontend::show(soundoff, true);
      frontend::show(soundon, false);
      break;
    case 1:
      audio.setMasterVolume(0.0f);
      frontend::show(soundon, true);
      frontend::show(soundoff, false);
      break;
    default:
      break;
  }
  world().device().setKeepAwake(true);
  // Runs even when a stored quality replaces its level just below, because it also writes the
  // memory size to the device text.
  SetQuality();
  // A quality the player chose in the settings wins over the device's guess.
  if (settings.quality != 0) world().device().setQualityLevel(settings.quality);
  if (auto record = frontend::liveRecord()) {
    frontend::write(balanceText, "$" + std::to_string(record->balance));
    frontend::write(diamondText, std::to_string(record->Diamonds));
  }
}

void MainMenu::update() {
  frontend::show(checkconnectionerror, !world().device().networkReachable());
  // The purse follows the live record while the menu is up.
  if (auto record = frontend::liveRecord()) {
    const std::string coins = "$" + std::to_string(record->balance), gems = std::to_string(record->Diamonds);
    // The text is set only when it differs, so an unchanged purse costs a comparison and not a
    // text update every frame.
    if (balanceText && balanceText->text() != coins) balanceText->setText(coins);
    if (diamondText && diamondText->text() != gems) diamondText->setText(gems);
  }
}

void MainMenu::Play() {
  PlayButtonSound();
  frontend::show(Loading, true);
  world().loadSceneAsync(NextSceneName);
}

void MainMenu::soundoffun() {
  PlayButtonSound();
  // Only the output goes to 0; the stored volume percentage is left alone, which lets soundonfun
  // bring it back.
  engine::AudioSystem::of(world()).setMasterVolume(0.0f);
  frontend::show(soundon, true);
  frontend::show(soundoff, false);
  world().prefs().setInt("sound", 1);
}

void MainMenu::soundonfun() {
  PlayButtonSound();
  // Passes 0 for sound on instead of reading the switch, which is stored only at the end of this
  // method and may still say off here.
  engine::AudioSystem::of(world()).setMasterVolume(GameSettings::load(world().prefs()).masterVolume(0));
  frontend::show(soundoff, true);
  frontend::show(soundon, false);
  world().prefs().setInt("sound", 0);
}

void MainMenu::RateUs() {
  PlayButtonSound();
  world().device().openUrl(Rateus);
}

void MainMenu::MoreApp() {
  PlayButtonSound();
  world().device().openUrl(MoreApps);
}

void MainMenu::QuitPanel() {
  PlayButtonSound();
  frontend::show(quitPanel, true);
}

void MainMenu::NoQuit() {
  PlayButtonSound();
  frontend::show(quitPanel, false);
}

void MainMenu::quit() {
  PlayButtonSound();
  world().device().quit();
}

void MainMenu::SetQuality() {
  const long long mb = world().device().systemMemoryMb();
  if (deviceInfo)
    if (auto text = deviceInfo->getComponent<engine::Text>()) text->setText("RAM : " + std::to_string(mb));
  // A device with 3500 MB passes 1 and gets quality level 1; one with 3501 MB passes 2 and gets
  // level 3.
  SetGraphics(mb <= kLowMemoryMb ? 1 : 2);
}

void MainMenu::SetGraphics(int id) {
  // The id is not the quality level itself: 2 maps to level 3, 1 to level 1, and other ids change
  // nothing.
  if (id == 2) world().device().setQualityLevel(3);
  else if (id == 1) world().device().setQualityLevel(1);
}

void MainMenu::PlayButtonSound() { frontend::click(*this, buttonSound); }
