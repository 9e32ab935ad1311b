#pragma once
// The opening cutscene of a mode, played once after the mode is chosen: a row of shots, each
// showing a prepared group of objects through the cutscene camera at a prepared pose for a set
// time, then control goes back to the gameplay controller's StopCutscene.

#include <vector>

#include "engine/game_object.h"

class ModeCutscene : public engine::Behaviour {
 public:
  // One shot.
  struct Scenes {
    engine::Ref<engine::GameObject> scene;  // shown only during the shot
    float time = 0.0f;                      // seconds of game time
    bool act = false;                       // true while the shot plays
    engine::Ref<engine::GameObject> camPosition;  // the camera's pose for the shot
  };

  ModeCutscene() = default;
  ModeCutscene(const ModeCutscene&) = default;

  std::vector<Scenes> scenes;
  engine::Ref<engine::GameObject> cutsceneCam;
  // Number, counted from 1, of the first shot played.
  int currentScene = 1;

  virtual void StartCutscene();
  // True from StartCutscene until the hand-back.
  bool playing() const { return playing_; }
  // The name the report gives this cutscene.
  virtual const char* cutsceneName() const = 0;

  void onDisable() override { playing_ = false; }
  // The shots hold references made after construction; dropped with the behaviour.
  void onDestroy() override { scenes.clear(); }

 private:
  engine::Routine Sequence();
  bool playing_ = false;
};
