#pragma once
// The player input on the player rig: turns the touch controls and keys into looking, moving,
// jumping, holding breath, firing, zooming, reloading, switching rifles and nudging the aim offset.
// It keeps the rifle's zoom state in step with the zoom slider (the slider is the lasting record of
// the zoom step), swaps the crosshair while the aim rests on a body, shows the round count, and tells
// the gameplay controller about the first shot and about running out of rounds.

#include "engine/camera.h"
#include "engine/ref.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/player/animated_gun.h"
#include "kit/first_person_controller.h"
#include "kit/weapon_handler.h"

class FPSInputController : public engine::Behaviour {
 public:
  // The one player input of the scene; the rifle reaches it to show or hide the scope overlay.
  static inline engine::Ref<FPSInputController> instance;

  FPSInputController() = default;
  FPSInputController(const FPSInputController&) = default;

  engine::Ref<kit::WeaponHandler> weaponHandler;     // found on the same object
  engine::Ref<AnimatedGun> mygun;                    // found in the scene
  engine::Ref<kit::FirstPersonController> FPSmotor;  // found on the same object
  // The zoom slider; its value truncated is the zoom step, 0 meaning not zoomed.
  engine::Ref<engine::Slider> slid;
  engine::Ref<engine::GameObject> zoomimage;  // the scope overlay, shown while zoomed
  engine::Ref<engine::GameObject> radialSlider;  // not used
  // The full-screen pain picture; carries the player's pain fader.
  engine::Ref<engine::GameObject> painImage;
  // Shows the rifle's rounds; optional.
  engine::Ref<engine::Text> ammoText;
  // Copied to the rifle every frame; false once the scene starts, true while a level is played
  // with the HUD up.
  bool showCrosshair = true;
  engine::Ref<engine::Camera> mainCam;  // origin and direction of the aim ray

  // How far the aim ray looks for a body under the crosshair, units.
  static constexpr float kAimRayLength = 1000.0f;

  // The crosshair is hidden as the scene starts, when the rig is made; a rig that is inactive
  // until later (through a mode cutscene) must not hide it again then.
  void awake() override { showCrosshair = false; }
  void start() override;
  void update() override;

  // The rifle's rounds := `ammo`, shown on the ammunition text when there is one.
  void GiveBullets(int ammo);
  void EnableZoom();
  void DisableZoom();
  // The scope button: raises the scope to the step it was last lowered from (the first step at
  // first) or lowers it, through the zoom slider, which stays the lasting record of the step.
  void ToggleZoomBtn();
  // The zoom slider moved: one zoom step up for a value of 1 or more, one down for less.
  void valuchna();
  void valuchna2() {}

 private:
  void showAmmo();
  void aimCrosshair();

  float lastZoomStep_ = 1.0f;  // slider value the scope button raises the scope to
};
