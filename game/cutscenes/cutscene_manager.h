#pragma once
// A level's scripted camera sequence: shot by shot the camera stands at a pose, looks at an actor
// and holds while a message line shows under it. Started and stopped from the scene (a button or
// an animation event) with the level number.

#include <string>
#include <vector>

#include "engine/game_object.h"

class CutsceneManager : public engine::Behaviour {
 public:
  // One shot.
  struct Cutscene {
    engine::Ref<engine::GameObject> actor;        // what the camera looks at
    engine::Ref<engine::GameObject> CamPosition;  // where the camera stands (world position)
    std::string message;                          // the empty text keeps the previous line
    float duration = 0.0f;                        // seconds of game time
  };
  struct CutsceneLevel {
    std::vector<Cutscene> cutscenes;
  };

  CutsceneManager() = default;
  CutsceneManager(const CutsceneManager&) = default;

  engine::Ref<engine::GameObject> cutsceneCamera;  // may carry an animator, enabled again at the end
  engine::Ref<engine::GameObject> messagePanel;    // its first text (on it or below) shows the message
  // Entry k - 1 is played for level k.
  std::vector<CutsceneLevel> cutsceneLevel;
  bool sceneStopped = false;

  // Plays the entry of level `level` (counted from 1); a level without an entry plays nothing.
  void Execute(int level);
  void StopCutscene();
  void Stop();
  bool playing() const { return running_ != 0; }
  // The shots hold references made after construction; dropped with the behaviour.
  void onDestroy() override { cutsceneLevel.clear(); }

 private:
  engine::Routine Sequence(std::size_t entry);
  void hideAndRelease();
  engine::RoutineId running_ = 0;
};
