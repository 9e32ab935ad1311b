#pragma once
// Shows a list of scene objects one after another, each for a set time, as soon as it starts and
// again on each StartCutscene; sequences started twice run side by side.

#include <vector>

#include "engine/game_object.h"

class SimpleCutsceneManager : public engine::Behaviour {
 public:
  struct Scenes {
    engine::Ref<engine::GameObject> scene;  // shown during its step
    float time = 0.0f;                      // seconds of game time
  };

  SimpleCutsceneManager() = default;
  SimpleCutsceneManager(const SimpleCutsceneManager&) = default;

  std::vector<Scenes> scenes;

  void start() override { StartCutscene(); }
  void StartCutscene();
  // The steps hold references made after construction; dropped with the behaviour.
  void onDestroy() override { scenes.clear(); }

 private:
  engine::Routine Sequence();
};
