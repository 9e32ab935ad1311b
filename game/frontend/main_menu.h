#pragma once
// The main menu: play (on to the shop), sound on and off, rate and more-games links opened with
// the system, settings, the quit dialogue; it picks the graphics quality from the device's memory
// and shows the coin balance and diamonds.

#include <string>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"

class MainMenu : public engine::Behaviour {
 public:
  static inline engine::Ref<MainMenu> instance;

  std::string Rateus;
  std::string MoreApps;
  std::string NextSceneName = "VehicleSelection";
  engine::Ref<engine::GameObject> deviceInfo;  // carries a UI text
  engine::Ref<engine::GameObject> soundoff;    // shown while sound is on
  engine::Ref<engine::GameObject> soundon;     // shown while sound is off
  engine::Ref<engine::GameObject> checkconnectionerror;
  engine::Ref<engine::GameObject> quitPanel;
  std::string buttonSound;
  engine::Ref<engine::GameObject> Loading;
  engine::Ref<engine::Text> balanceText;  // "$" and the coins
  engine::Ref<engine::Text> diamondText;

  // Memory up to this many megabytes gets the low quality level.
  static constexpr long long kLowMemoryMb = 3500;

  void awake() override;
  void start() override;
  void update() override;

  void Play();
  void soundoffun();
  void soundonfun();
  void RateUs();
  void MoreApp();
  void QuitPanel();
  void NoQuit();
  void quit();
  void SetQuality();
  void SetGraphics(int id);
  void PlayButtonSound();
};
