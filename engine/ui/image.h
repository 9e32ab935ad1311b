#pragma once
// A picture on the UI: panels, bars, icons, crosshairs. Also blocks taps to what lies under it
// while raycastTarget is on (a modal panel stops the HUD buttons under it).

#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {

// How a partly filled image is cut. Horizontal fills from the left (origin 0) or the right
// (origin 1); Vertical from the bottom (0) or the top (1); Radial360 clockwise from the top.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Behaviour {
 public:
  std::string sprite;  // picture name; empty draws a plain rectangle of `color`
  Color color = Color::white();
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  bool preserveAspect = false;
  bool raycastTarget = true;

  // [0, 1]; the drawn fraction when fillMethod is not None.
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
