#pragma once
// The player's body and eyes: turns the view from look input, walks, sprints and jumps the rig, and
// adds what the rifle asks for on top of the view: a breathing aim wobble, the recoil kick and a
// camera roll, both easing back by themselves.
//
// Inputs (look, move, jump, boost, breath) are written by the player input during the frame hooks
// and applied in this behaviour's after-frame hook, so the order of the two frame hooks never
// matters.

#include <cstdint>

#include "engine/game_object.h"

namespace kit {

class FirstPersonController : public engine::Behaviour {
 public:
  FirstPersonController() = default;
  FirstPersonController(const FirstPersonController&) = default;

  // Look -------------------------------------------------------------------------------------
  // This frame's look input: x turns right, y looks up; in axis units (the look stick's deflection).
  engine::Vec2 lookDirection;
  // Degrees of turn per unit of look input per frame.
  float lookSpeed = 3.0f;
  // Look multipliers, horizontal and vertical; the rifle lowers them while zoomed. [Limit: >= 0]
  float sensitivityX = 1.0f;
  float sensitivityY = 1.0f;
  // The player's look-sensitivity setting, a multiplier on both axes. [Limit: >= 0]
  float lookScale = 1.0f;
  // -1 turns looking up and down the other way round (a player setting); 1 otherwise.
  float pitchSign = 1.0f;
  // Pitch limits in degrees; negative looks up. [Limit: -90 <= minPitch <= maxPitch <= 90]
  float minPitch = -80.0f;
  float maxPitch = 80.0f;
  // The object that pitches: the player camera's object. Unset: the first camera among this
  // object's descendants, else this object itself (which then also carries the pitch).
  engine::Ref<engine::GameObject> head;
  // The view change applied in the last frame, degrees: x turn right, y look up. After the clamp,
  // so it is 0 while pushing against a pitch limit. Kick, wobble and roll are not part of it.
  engine::Vec2 lastViewChange;

  // Movement ---------------------------------------------------------------------------------
  // Moves through the CharacterController on this object when there is one; without it the rig
  // walks on the plane of its starting height.
  // Walking speed in units per second at full stick, before the boost.
  float moveSpeed = 5.0f;
  // Sprint multiplier on the walking speed. [Limit: > 0]
  float boostMultiplier = 1.0f;
  // Held jump input; a jump starts when it is held while on the ground.
  bool jump = false;
  // Upward speed at take-off, units per second.
  float jumpSpeed = 6.0f;
  // Downward acceleration while airborne, units per second squared.
  float gravity = 20.0f;

  // Breath and aim wobble --------------------------------------------------------------------
  // [0, 1]: 1 breathing normally (full wobble), 0 breath held (wobble at `heldWobble`).
  float breathTarget = 1.0f;
  // How fast the breath follows its target, per second.
  float breathRate = 2.0f;
  // Master switch of the wobble; off, the aim is perfectly still.
  bool aimWobble = true;
  // Largest wobble of the view at full breath, degrees per axis.
  float wobbleAmount = 0.6f;
  // Share of the wobble that remains with breath held. [0, 1]
  float heldWobble = 0.15f;
  // Base frequency of the wobble, cycles per second of scaled time.
  float wobbleFrequency = 0.35f;
  // Picks the wobble's pattern; the same seed gives the same sway.
  std::uint32_t wobbleSeed = 1;

  // Kick and roll ----------------------------------------------------------------------------
  // Recoil lift of the view, degrees (positive looks up). Set by the rifle; every frame a twentieth
  // of what remains is taken off.
  float viewKick = 0.0f;
  // Extra camera rotation, Euler degrees (z rolls). Eases back to zero like the kick.
  engine::Vec3 cameraRotationOffset;

  // The rifle models shown in the view. Unset: the objects of the rifles among this object's
  // descendants.
  engine::Ref<engine::GameObject> rifleView;

  void awake() override;
  void lateUpdate() override;

  // Local direction: x sideways (right positive), y ignored, z forward; each in [-1, 1].
  void move(engine::Vec3 localDirection) { moveInput_ = localDirection; }
  engine::Vec3 moveInput() const { return moveInput_; }
  float sidewaysInput() const { return moveInput_.x; }
  // World velocity of the character over the last frame, units per second.
  engine::Vec3 velocity() const { return velocity_; }
  bool grounded() const { return grounded_; }

  // Turns the view at once, degrees; pitch is clamped.
  void setView(float yawDegrees, float pitchDegrees);
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  // Current breath, [0, 1], easing towards `breathTarget`.
  float breath() const { return breath_; }
  // The wobble added to the view in the last frame, degrees (x turn, y look up).
  engine::Vec2 wobble() const { return wobble_; }

  // Hides the rifle models (through the scope) or shows them again; they keep running either way.
  void setRifleViewVisible(bool visible);
  bool rifleViewVisible() const { return rifleViewVisible_; }

 private:
  engine::GameObject& pitchObject() const;
  void applyLook();
  void applyMovement(float dt);
  engine::Vec2 sampleWobble(double t) const;
  void applyView();

  engine::Vec3 moveInput_;
  engine::Vec3 velocity_;
  float verticalSpeed_ = 0.0f;
  float groundHeight_ = 0.0f;
  bool grounded_ = true;
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
  float breath_ = 1.0f;
  engine::Vec2 wobble_;
  bool rifleViewVisible_ = true;
};

}  // namespace kit
