/*
 * Edits a working copy of the settings. Opening the panel reloads the copy from the preferences,
 * and each edit changes one field and goes through changed(), which saves, applies and redraws.
 * Closing only hides the panel, since no edit is left to store.
 */
#include "game/frontend/settings_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "game/frontend/screen_helpers.h"

namespace {
const char* qualityName(int q) {
  switch (q) {
    case 1: return "Low";
    case 2: return "Medium";
    case 3: return "High";
    default: return "Auto";
  }
}
}  // namespace

void SettingsMenu::start() {
  settings = GameSettings::load(world().prefs());
  refresh();
}

void SettingsMenu::OpenSettings() {
  // Read afresh because a save writes all five fields: an old copy would put back values changed
  // elsewhere since it was loaded.
  settings = GameSettings::load(world().prefs());
  refresh();
  frontend::show(settingsPanel, true);
}

void SettingsMenu::CloseSettings() { frontend::show(settingsPanel, false); }

void SettingsMenu::SetSensitivity(float percent) {
  // Rounds first and clamps after: 99.6 becomes 100, while 12.4 becomes 12 and then 20.
  settings.sensitivityPercent =
      std::clamp(static_cast<int>(std::lround(percent)), GameSettings::kMinSensitivity, GameSettings::kMaxSensitivity);
  changed();
}

void SettingsMenu::SetVolume(float percent) {
  settings.volumePercent = std::clamp(static_cast<int>(std::lround(percent)), 0, 100);
  changed();
}

void SettingsMenu::ToggleInvert() {
  settings.invertLook = !settings.invertLook;
  changed();
}

void SettingsMenu::NextQuality() {
  // Steps through 0, 1, 2 and 3 and back to 0, so High is followed by Auto.
  settings.quality = settings.quality >= GameSettings::kMaxQuality ? GameSettings::kMinQuality : settings.quality + 1;
  changed();
}

void SettingsMenu::ToggleTapSkip() {
  settings.tapSkipsKillCamera = !settings.tapSkipsKillCamera;
  changed();
}

void SettingsMenu::changed() {
  settings.save(world().prefs());
  // Applying reads the sound switch too, so a new volume chosen while sound is off is stored but
  // the output stays at 0.
  settings.apply(world());
  refresh();
}

void SettingsMenu::refresh() {
  frontend::write(sensitivityText, std::to_string(settings.sensitivityPercent) + "%");
  frontend::write(volumeText, std::to_string(settings.volumePercent) + "%");
  frontend::write(invertText, settings.invertLook ? "On" : "Off");
  frontend::write(qualityText, qualityName(settings.quality));
  frontend::write(tapSkipText, settings.tapSkipsKillCamera ? "On" : "Off");
  // Without notifying: the sliders' listeners would store the same values again.
  if (sensitivitySlider) sensitivitySlider->setValueWithoutNotify(static_cast<float>(settings.sensitivityPercent));
  if (volumeSlider) volumeSlider->setValueWithoutNotify(static_cast<float>(settings.volumePercent));
}
