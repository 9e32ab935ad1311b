#pragma once
// A rifle as the weapon handler sees it: the requests the player's input forwards to the selected
// rifle. The game's rifles derive from this and keep their own state (ammunition, bolt, zoom steps).

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/math.h"

namespace kit {

class KitWeapon : public engine::Behaviour {
 public:
  KitWeapon() = default;
  KitWeapon(const KitWeapon&) = default;

  // The player camera this rifle zooms and shoots from, with that camera's field of view before any
  // zoom (degrees). Given by the weapon handler once before its first frame.
  virtual void assignCamera(const engine::Ref<engine::Camera>& camera, float unzoomedFieldOfView) = 0;
  // Selected (true) or put away (false). Exactly one rifle of a handler is selected at a time.
  virtual void SetActive(bool active) = 0;

  // One zoom step up for a positive `step`, one down for zero or below.
  virtual void ZoomDelta(int step) = 0;
  virtual void Reload() = 0;
  // Flips the scope up or down.
  virtual void Zoom() = 0;
  // Cycles through the zoom steps, wrapping back to unzoomed after the last.
  virtual void ZoomToggle() = 0;
  // Adds to the aim offset, in whole aim units (x right, y up).
  virtual void OffsetAdjust(engine::Vec2 delta) = 0;
  // A fire request; the rifle applies its own rate, ammunition and action limits.
  virtual void Shoot() = 0;
};

}  // namespace kit
