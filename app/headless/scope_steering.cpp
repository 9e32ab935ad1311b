#include "app/headless/scope_steering.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_play.h"
#include "game/player/fps_input_controller.h"

namespace app {

void steerScope(engine::World& world, int presses, float notches) {
  if (presses == 0 && notches == 0.0f) return;
  auto input = FPSInputController::instance;
  if (!input || !input->slid || !input->slid->isActiveAndEnabled()) return;
  if (auto game = GamePlay::instance; game && game->IsPause) return;
  engine::Slider& slider = *input->slid;
  float step = slider.value();
  // Odd press counts toggle; two presses within a frame leave the scope as it was.
  if (presses % 2 == 1) step = step > 0.0f ? 0.0f : 1.0f;
  step += std::round(notches);
  slider.setValue(std::clamp(step, slider.minValue(), slider.maxValue()));
}

}  // namespace app
