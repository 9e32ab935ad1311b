#pragma once
// The Survival clock on the HUD's timer panel: counts whole seconds of game time while running,
// shows them as a duration, and holds itself at 60, 120, 180, 240 and 300 s so that the controller
// can announce the next wave. Stopped when the player dies; the count is the run's time.

#include <string>

#include "engine/behaviour.h"
#include "engine/ref.h"
#include "engine/ui/text.h"

// "hh:mm:ss", two digits each; from 24 hours on the number of days and a point come first
// ("1.02:03:04"). Fractions of a second are dropped; negative times show as zero.
std::string formatDuration(double seconds);

class TimerScript : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> timerText;
  // Whole seconds counted.
  int timer = 0;
  // Game time (scaled seconds since start) after which the next second is counted.
  float next = 1.0f;
  bool running = false;

  void update() override;
  void RunTimer() { running = true; }
  // Stops counting and reports the count and the shown text to the controller.
  void StopTimer();

  static bool IsMark(int seconds);
};
