/*
 * Runs the pain picture as a single routine gated by allowFade, which StartFader clears and the
 * routine sets again at its end, so calls in between return at once.
 */
#include "game/player/pain_fade.h"

#include "engine/ui/image.h"

void PainFade::StartFader() {
  if (!allowFade) return;
  allowFade = false;
  painImageComponent = getComponent<engine::Image>();
  startRoutine(Fade());
}

engine::Routine PainFade::Fade() {
  fading_ = true;
  auto image = painImageComponent;
  if (image) {
    image->setEnabled(true);
    image->color.a = 1.0f;
  }
  co_await engine::WaitSeconds{1.0f};
  float x = 1.0f;
  for (;;) {
    if (image) image->color.a = x;
    x -= 0.05f;
    if (x <= 0.0f) break;
    co_await engine::NextFrame{};
  }
  if (image) {
    image->setEnabled(false);
    // Restored after hiding, so the full picture does not flash.
    image->color.a = 1.0f;
  }
  allowFade = true;
  fading_ = false;
}
