#pragma once
// The numbers in the scope: the range to what the crosshair rests on and the wind across the line
// of fire, as a long-range shooter reads them before the shot. Updated ten times a second.

#include <string>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"

class ScopeReadout : public engine::Behaviour {
 public:
  ScopeReadout() = default;
  ScopeReadout(const ScopeReadout&) = default;

  // How far the range finder reaches, units.
  static constexpr float kMaxRange = 1500.0f;
  static constexpr float kRefreshSeconds = 0.1f;  // real seconds

  engine::Ref<engine::Camera> cam;   // the view the crosshair is the centre of
  engine::Ref<engine::Text> rangeText;
  engine::Ref<engine::Text> windText;

  void update() override;

  // Units to the first solid on the centre ray; -1 when nothing is within reach.
  float range = -1.0f;
  // Wind strength (units per second squared) and its push across the view: positive to the right.
  float windStrength = 0.0f;
  float windAcross = 0.0f;
  float windAlong = 0.0f;  // positive: behind the shot

  // "RANGE 182 m", "RANGE ---".
  static std::string RangeLabel(float range);
  // "WIND 3.0 >>" for a push to the right, "<< 3.0" to the left, "WIND CALM" below 0.05.
  static std::string WindLabel(float strength, float across);

 private:
  double nextRefresh_ = 0.0;
};
