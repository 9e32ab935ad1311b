#pragma once
// Sits on the kill camera: when the kill camera is destroyed after a kill it gives the view back,
// showing the gameplay UI and the player's camera again.

#include <string>

#include "engine/behaviour.h"

class AS_BulletCam : public engine::Behaviour {
 public:
  AS_BulletCam() = default;
  AS_BulletCam(const AS_BulletCam&) = default;

  // Set while this camera has taken the view; a bullet whose kill camera never ran gives nothing
  // back, so its destruction cannot show the UI over a pause or another kill camera.
  bool engaged = false;
  // What the kill camera shows at the top of the screen while it runs: the zone the shot was
  // decided on ("Head Shot") and the shot's distance, units (shown as metres).
  std::string caption;
  float distance = 0.0f;

  void onDestroy() override;
  void onGui() override;

 private:
  std::string label_;  // this frame's caption and distance
};
