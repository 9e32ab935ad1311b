/*
 * Each frame copies the zoom slider into the rifle, picks the crosshair from an aim ray, feeds
 * look and movement to the motor, then handles fire and the remaining keys. The references are
 * looked up in start, and a part whose reference is unset is skipped. Since update rewrites the
 * rifle's zoom from the slider, a lasting zoom change has to go through the slider whenever there
 * is one.
 */
#include "game/player/fps_input_controller.h"

#include <algorithm>
#include <string>

#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "game/core/game_play.h"

void FPSInputController::start() {
  instance = self<FPSInputController>();
  mainCam = world().mainCamera();
  FPSmotor = getComponent<kit::FirstPersonController>();
  weaponHandler = getComponent<kit::WeaponHandler>();
  mygun = world().findObjectOfType<AnimatedGun>();
  showAmmo();
  // The slider's range follows the zoom list: three entries allow steps 0 to 2, and an empty list
  // is held at 0 instead of -1.
  if (slid && mygun) slid->setMaxValue(std::max(0.0f, static_cast<float>(mygun->ZoomFOVLists.size()) - 1.0f));
}

void FPSInputController::showAmmo() {
  if (ammoText && mygun) ammoText->setText(std::to_string(mygun->AmmoIn));
}

void FPSInputController::aimCrosshair() {
  if (!mainCam || !mygun) return;
  const auto& eye = mainCam->go();
  auto hit = engine::PhysicsWorld::of(world()).raycast(eye.position(), eye.forward(), kAimRayLength);
  // Empty sky keeps whichever crosshair was shown last.
  if (!hit || !hit->collider) return;
  // A rifle without an aiming crosshair simply keeps its normal one.
  if (!mygun->AimingCrosshair.isSet()) return;
  mygun->CrosshairImg = hit->collider->go().compareTag("Flesh") ? mygun->AimingCrosshair : mygun->tempCrosshair;
}

void FPSInputController::update() {
  auto& input = world().input();

  if (mygun && slid) {
    const float v = slid->value();
    // Truncation makes a position of 1.7 step 1. A position of 0.4 already counts as zoomed, but
    // with step 0.
    mygun->IndexZoom = static_cast<int>(v);
    mygun->Zooming = v > 0.0f;
  }
  if (mygun) mygun->showCrosshair = showCrosshair;

  aimCrosshair();

  if (FPSmotor) {
    FPSmotor->lookDirection = {input.getAxis("Mouse X"), input.getAxis("Mouse Y")};
    FPSmotor->move({input.getAxis("Horizontal"), 0.0f, input.getAxis("Vertical")});
    FPSmotor->jump = input.getButton("Jump");
    const bool holdBreath = input.getKey("LeftShift");
    if (holdBreath) FPSmotor->boostMultiplier = 1.7f;
    FPSmotor->breathTarget = holdBreath ? 0.0f : 1.0f;
  }

  // Holding Fire1 asks for a shot every frame and leaves the pacing to the rifle, while the key
  // asks once per press.
  if (input.getButton("Fire1") || input.getKeyDown("LeftControl")) {
    auto game = GamePlay::instance;
    if (game) game->FirstFire = true;
    // Without a network no shot is attempted, though the first-fire flag above is already set.
    if (!world().device().networkReachable()) {
      world().log().debug("nointernet");
    } else {
      if (weaponHandler) weaponHandler->Shoot();
      // The count is read after the shot, so the text and the out-of-rounds check below see what
      // the shot left.
      showAmmo();
      if (mygun && mygun->AmmoIn == 0 && game && game->AmmoEnded) game->AmmoEnded->setActive(true);
    }
  }

  if (!weaponHandler) return;
  // The scope goes up and down through the slider: flipping the rifle's flag alone would last only
  // until the next frame reads the slider again.
  if (input.getButtonDown("Fire2")) ToggleZoomBtn();
  if (input.getKeyDown("R")) weaponHandler->Reload();
  if (input.getKeyDown("Q")) weaponHandler->nextWeapon();
  if (input.getKeyDown("Z")) weaponHandler->OffsetAdjust({0.0f, -1.0f});
  if (input.getKeyDown("X")) weaponHandler->OffsetAdjust({0.0f, 1.0f});
  if (input.getKeyDown("C")) weaponHandler->OffsetAdjust({-1.0f, 0.0f});
  if (input.getKeyDown("V")) weaponHandler->OffsetAdjust({1.0f, 0.0f});
}

void FPSInputController::GiveBullets(int ammo) {
  // The level can start before this behaviour's first frame (the briefing is confirmed in the
  // same frame), so the rifle may not have been looked up yet.
  if (!mygun) mygun = world().findObjectOfType<AnimatedGun>();
  if (!mygun) return;
  mygun->AmmoIn = ammo;
  showAmmo();
}

void FPSInputController::EnableZoom() {
  if (zoomimage) zoomimage->setActive(true);
}

void FPSInputController::DisableZoom() {
  if (zoomimage) zoomimage->setActive(false);
}

void FPSInputController::ToggleZoomBtn() {
  if (!mygun) return;
  if (!slid) {
    mygun->Zooming = !mygun->Zooming;
  } else if (slid->value() > 0.0f) {
    lastZoomStep_ = slid->value();
    slid->setValue(0.0f);
  } else {
    // A step remembered below 1 would truncate to 0, so the scope is raised to at least step 1:
    // 0.4 becomes 1, while 2 stays 2.
    slid->setValue(std::max(lastZoomStep_, 1.0f));
  }
  const bool up = slid ? slid->value() > 0.0f : mygun->Zooming;
  // Writing the rifle's flag and step here as well makes the change count at once, without waiting
  // for the next update to read the slider.
  mygun->Zooming = up;
  mygun->IndexZoom = slid ? static_cast<int>(slid->value()) : mygun->IndexZoom;
  if (zoomimage) zoomimage->setActive(up);
}

void FPSInputController::valuchna() {
  if (weaponHandler && slid) weaponHandler->ZoomDelta(static_cast<int>(slid->value()));
}
