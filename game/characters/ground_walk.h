#pragma once
// What the wanderer and the shooting enemy share when they walk on their own: a character
// controller, a fall speed of their own, a goal drawn every 1 to 10 seconds, and the ground probe
// down from the middle of the collider.

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/physics/character_controller.h"

struct GroundWalk {
  float GravityMult = 1.0f;
  float Slip = 10.0f;  // how fast the running direction turns to the goal, per second
  float fallvelocity = 0.0f;
  engine::Vec3 moveDirection;
  float Speed = 3.0f;  // units per second
  float AiDelayMax = 10.0f;  // seconds between decisions
  float AiDelayMin = 1.0f;
  engine::Vec3 targetPosition;
  int state = 0;
  float timethink = 0.0f;  // seconds until the next decision
  engine::Ref<engine::CharacterController> characterController;
  float DistanceToGround = 0.1f;  // units of probe beyond the collider's half height
  bool isGrounded = false;

 protected:
  // False without a collider; true when the controller stands on something or a ray from the
  // middle of the collider's bounds meets something within the probe length.
  bool probeGround(const engine::Behaviour& self) const;
};
