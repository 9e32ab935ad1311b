/*
 * Carries the player's settings between the preference store and the running world. Loading brings
 * stored numbers into range, saving writes the fields as they stand, and applying pushes them into
 * the audio, the device and the first-person controllers. Saving and applying are separate, so
 * code that changes a field has to call both.
 */
#include "game/frontend/game_settings.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/world.h"
#include "kit/first_person_controller.h"

GameSettings GameSettings::load(const engine::Prefs& prefs) {
  GameSettings s;
  // The key test lets an absent key keep the default of 100; a stored 500 comes back as 300.
  if (prefs.hasKey(kSensitivityKey))
    s.sensitivityPercent = std::clamp(prefs.getInt(kSensitivityKey), kMinSensitivity, kMaxSensitivity);
  s.invertLook = prefs.getInt(kInvertKey) != 0;
  if (prefs.hasKey(kVolumeKey)) s.volumePercent = std::clamp(prefs.getInt(kVolumeKey), 0, 100);
  s.quality = std::clamp(prefs.getInt(kQualityKey), kMinQuality, kMaxQuality);
  s.tapSkipsKillCamera = prefs.getInt(kTapSkipsKey) != 0;
  return s;
}

void GameSettings::save(engine::Prefs& prefs) const {
  prefs.setInt(kSensitivityKey, sensitivityPercent);
  prefs.setInt(kInvertKey, invertLook ? 1 : 0);
  prefs.setInt(kVolumeKey, volumePercent);
  prefs.setInt(kQualityKey, quality);
  prefs.setInt(kTapSkipsKey, tapSkipsKillCamera ? 1 : 0);
}

// At 40 percent this gives 0.4, or 0 when the switch is 1.
float GameSettings::masterVolume(int soundPreference) const {
  if (soundPreference == 1) return 0.0f;
  return static_cast<float>(volumePercent) / 100.0f;
}

void GameSettings::apply(engine::World& world) const {
  engine::AudioSystem::of(world).setMasterVolume(masterVolume(world.prefs().getInt("sound")));
  // Auto (0) sets no level here; the main menu picks one from the device's memory when it starts.
  if (quality != 0) world.device().setQualityLevel(quality);
  for (const auto& motor : world.findObjectsOfType<kit::FirstPersonController>(true))
    if (motor) applyLook(*motor);
}

void GameSettings::applyLook(kit::FirstPersonController& motor) const {
  motor.lookScale = static_cast<float>(sensitivityPercent) / 100.0f;
  motor.pitchSign = invertLook ? -1.0f : 1.0f;
}
