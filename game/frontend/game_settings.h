#pragma once
// The player's settings, kept in the stored preferences beside "sound": look sensitivity, invert
// look, volume, graphics quality, and whether a tap skips the kill camera. Absent keys read as
// the defaults below.

#include "engine/services.h"

namespace engine {
class World;
}
namespace kit {
class FirstPersonController;
}

struct GameSettings {
  static constexpr const char* kSensitivityKey = "lookSensitivity";  // percent
  static constexpr const char* kInvertKey = "invertLook";            // 0 or 1
  static constexpr const char* kVolumeKey = "volume";                // percent
  static constexpr const char* kQualityKey = "quality";              // 0: by the device's memory
  static constexpr const char* kTapSkipsKey = "tapSkipsKillCamera";  // 0 or 1

  static constexpr int kMinSensitivity = 20, kMaxSensitivity = 300;
  static constexpr int kMinQuality = 0, kMaxQuality = 3;  // 1 low, 2 medium, 3 high

  int sensitivityPercent = 100;
  bool invertLook = false;
  int volumePercent = 100;
  int quality = 0;
  bool tapSkipsKillCamera = false;

  // Values out of range (a hand-edited preferences file) are brought into range.
  static GameSettings load(const engine::Prefs& prefs);
  void save(engine::Prefs& prefs) const;

  // Master volume for the "sound" switch (0 on, 1 off) and this volume, [0, 1].
  float masterVolume(int soundPreference) const;
  // Applies the volume and, when chosen, the quality level to the world's audio and device, and
  // the look settings to every first-person controller in the world (a mission's player), so a
  // change made in the pause dialogue holds from the next frame.
  void apply(engine::World& world) const;
  // Look sensitivity and invert look on one controller.
  void applyLook(kit::FirstPersonController& motor) const;
};
