#pragma once
// The settings panel, on the main menu and in the pause dialogue: look sensitivity, invert look,
// volume, graphics quality and whether a tap skips the kill camera. Every change is stored at once.

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/frontend/game_settings.h"

class SettingsMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> settingsPanel;
  engine::Ref<engine::Slider> sensitivitySlider;  // percent
  engine::Ref<engine::Slider> volumeSlider;       // percent
  engine::Ref<engine::Text> sensitivityText;
  engine::Ref<engine::Text> volumeText;
  engine::Ref<engine::Text> invertText;
  engine::Ref<engine::Text> qualityText;
  engine::Ref<engine::Text> tapSkipText;

  GameSettings settings;

  void start() override;
  void OpenSettings();
  void CloseSettings();
  void SetSensitivity(float percent);
  void SetVolume(float percent);
  void ToggleInvert();
  void NextQuality();
  void ToggleTapSkip();

 private:
  void changed();
  void refresh();
};
