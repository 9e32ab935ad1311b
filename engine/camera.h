#pragma once
// A camera looking along its object's forward axis. The front end draws the scene through every
// enabled camera in depth order; the headless world only uses the maths.

#include "engine/game_object.h"

namespace engine {

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees (0, 180)
  float nearClip = 0.3f;      // units
  float farClip = 2000.0f;    // units
  float depth = 0.0f;         // higher draws later (on top)
  Color background{0.55f, 0.7f, 0.85f, 1.0f};

  // Screen point (pixels, origin bottom-left; z = distance in front of the camera) to a world point,
  // for a screen of `screenSize` pixels.
  Vec3 screenToWorldPoint(Vec3 screen, Vec2 screenSize) const;
  Vec3 worldToScreenPoint(Vec3 world, Vec2 screenSize) const;
  Ray screenPointToRay(Vec2 screen, Vec2 screenSize) const;
  // The view's centre ray.
  Ray centreRay() const;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
