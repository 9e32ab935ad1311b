#pragma once
// A scripted leap placed in a scene: a creature rushes forward, leaps after a set time and, if it
// strikes the object named "Hunter", replaces that body with a prepared one and vanishes 4 seconds
// later.

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/physics/rigidbody.h"

class SharkJumpe : public engine::Behaviour {
 public:
  SharkJumpe() = default;
  SharkJumpe(const SharkJumpe&) = default;

  engine::Ref<engine::Rigidbody> rb;
  bool allowJump = false;     // the leap has begun
  float moveForTime = 2.0f;   // seconds of straight run before the leap
  float angle = 30.0f;        // leap pitch, degrees
  engine::Quat rot;           // wanted heading during the leap; unset until it begins
  float runSpeed = 12.0f;     // 0.6 * runSpeed units/s at a 0.02 s step; doubled at the leap
  float x = 0.0f;             // pitch of the wanted heading, degrees (negative is nose up)
  engine::Ref<engine::GameObject> hunterBody;  // shown when the "Hunter" is struck

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onTriggerEnter(engine::Collider& other) override;

  void DestroyAfterJump();

 private:
  engine::Routine JumpRoutine();
  bool rotSet_ = false;
};
