#pragma once
// Holds the rifles of the player rig, keeps exactly one of them selected, and forwards the player's
// requests (fire, zoom, reload, aim offset, zoom step) to the selected one.

#include "engine/camera.h"
#include "engine/game_object.h"
#include "kit/kit_weapon.h"

namespace kit {

class WeaponHandler : public engine::Behaviour {
 public:
  WeaponHandler() = default;
  WeaponHandler(const WeaponHandler&) = default;

  // The rifles in selection order. Left empty, it is filled before the first frame with the rifles
  // among this object's descendants (inactive ones included), in hierarchy order.
  engine::RefList<KitWeapon> weapons;
  // The player camera handed to every rifle. Unset: the first camera among this object's
  // descendants, else the world's main camera.
  engine::Ref<engine::Camera> camera;
  // Index into `weapons` of the selected rifle; -1 before anything is selected.
  int currentWeapon = -1;

  void start() override;

  // Refills `weapons` from the descendants and hands each one the camera. Also for rifles created
  // after the first frame.
  void collectWeapons();
  // Puts every rifle away, then selects the one at `index` (wrapped into range). No rifles: nothing.
  void selectWeapon(int index);
  // The next rifle, wrapping to the first after the last.
  void nextWeapon();
  // The selected rifle; absent when there is none or it has been destroyed.
  engine::Ref<KitWeapon> activeWeapon() const;

  // Forwarded to the selected rifle; nothing happens without one.
  void Shoot();
  void Zoom();
  void ZoomToggle();
  void Reload();
  void ZoomDelta(int step);
  void OffsetAdjust(engine::Vec2 delta);

 private:
  engine::Ref<engine::Camera> findCamera() const;
};

}  // namespace kit
