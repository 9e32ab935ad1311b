/*
 * Start-up fills the rifle list or adopts the scene's, hands out the camera with its field of
 * view, and selects index 0. Selecting switches the whole list off before switching one entry on.
 * Requests look the current entry up again at each call, so an absent rifle turns them into
 * no-ops.
 */
#include "kit/weapon_handler.h"

#include "engine/world.h"

namespace kit {

void WeaponHandler::start() {
  if (weapons.empty()) {
    collectWeapons();
  } else {
    // A list set up by the scene still needs the camera.
    auto cam = findCamera();
    weapons.forEach([&](const engine::Ref<KitWeapon>& w) {
      // A scene's list may hold empty slots; without a camera the rifle is given none and a field
      // of view of 0.
      if (w) w->assignCamera(cam, cam ? cam->fieldOfView : 0.0f);
    });
  }
  selectWeapon(0);
}

engine::Ref<engine::Camera> WeaponHandler::findCamera() const {
  if (camera) return camera;
  if (auto own = go().getComponentInChildren<engine::Camera>(true)) return own;
  return world().mainCamera();
}

void WeaponHandler::collectWeapons() {
  weapons.clear();
  for (auto& w : go().getComponentsInChildren<KitWeapon>(true)) weapons.push_back(w);
  auto cam = findCamera();
  const float fov = cam ? cam->fieldOfView : 0.0f;
  weapons.forEach([&](const engine::Ref<KitWeapon>& w) { w->assignCamera(cam, fov); });
}

void WeaponHandler::selectWeapon(int index) {
  const int count = static_cast<int>(weapons.size());
  if (count == 0) return;
  // A C++ remainder keeps the dividend's sign, hence the second step: with 3 rifles, -1 gives -1,
  // then 2, while 3 gives 0.
  index = ((index % count) + count) % count;
  weapons.forEach([](const engine::Ref<KitWeapon>& w) {
    if (w) w->SetActive(false);
  });
  currentWeapon = index;
  if (auto w = weapons[static_cast<std::size_t>(index)]) w->SetActive(true);
}

void WeaponHandler::nextWeapon() { selectWeapon(currentWeapon + 1); }

engine::Ref<KitWeapon> WeaponHandler::activeWeapon() const {
  // Covers -1 before the first selection and a list that has shrunk since.
  if (currentWeapon < 0 || currentWeapon >= static_cast<int>(weapons.size())) return {};
  auto w = weapons[static_cast<std::size_t>(currentWeapon)];
  return w ? w : engine::Ref<KitWeapon>();
}

void WeaponHandler::Shoot() {
  if (auto w = activeWeapon()) w->Shoot();
}
void WeaponHandler::Zoom() {
  if (auto w = activeWeapon()) w->Zoom();
}
void WeaponHandler::ZoomToggle() {
  if (auto w = activeWeapon()) w->ZoomToggle();
}
void WeaponHandler::Reload() {
  if (auto w = activeWeapon()) w->Reload();
}
void WeaponHandler::ZoomDelta(int step) {
  if (auto w = activeWeapon()) w->ZoomDelta(step);
}
void WeaponHandler::OffsetAdjust(engine::Vec2 delta) {
  if (auto w = activeWeapon()) w->OffsetAdjust(delta);
}

}  // namespace kit
