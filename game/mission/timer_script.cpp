/*
 * Counts whole seconds from the world's clock and reports to GamePlay at the marks and on
 * stopping. update adds a second once the clock passes next; a mark calls TimePassed and holds the
 * count until RunTimer. StopTimer passes on the text last shown.
 */
#include "game/mission/timer_script.h"

#include <cmath>
#include <cstdio>

#include "engine/world.h"
#include "game/core/game_play.h"

std::string formatDuration(double seconds) {
  long long total = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
  long long days = total / 86400;
  int h = static_cast<int>((total / 3600) % 24);
  int m = static_cast<int>((total / 60) % 60);
  int s = static_cast<int>(total % 60);
  char buf[48];
  if (days > 0) std::snprintf(buf, sizeof buf, "%lld.%02d:%02d:%02d", days, h, m, s);
  else std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  return buf;
}

bool TimerScript::IsMark(int seconds) {
  return seconds == 60 || seconds == 120 || seconds == 180 || seconds == 240 || seconds == 300;
}

void TimerScript::update() {
  if (!running) return;
  const double now = world().time().time;
  if (now > next) {
    timer += 1;
    // Measured from this frame, not from the old next, so a long frame or a hold adds one second
    // rather than a burst of catch-up counts.
    next = static_cast<float>(now + 1.0);
    // Checked only on the frame a second is counted, so a resume within a second of a mark cannot
    // announce the same wave twice.
    if (IsMark(timer)) {
      if (auto controller = GamePlay::instance) controller->TimePassed();
      // Set after the call, so a RunTimer made inside TimePassed would not last.
      running = false;
    }
  }
  if (timerText) timerText->setText(formatDuration(timer));
}

void TimerScript::StopTimer() {
  running = false;
  if (auto controller = GamePlay::instance)
    controller->TimerStopped(static_cast<float>(timer), timerText ? timerText->text() : std::string());
}
