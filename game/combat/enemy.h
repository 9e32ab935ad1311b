#pragma once
// A wandering body: picks a random spot in a square around the world origin, runs to it or idles
// for 1 to 10 seconds, turns towards it and falls under its own gravity, moved by a character
// controller and animated by named clips.

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/anim/clip_player.h"
#include "game/characters/freezable.h"
#include "game/characters/reported_character.h"


class Enemy : public engine::Behaviour, public ReportedCharacter, public Freezable {
 public:
  Enemy() = default;
  Enemy(const Enemy&) = default;

  float GravityMult = 1.0f;
  float Slip = 10.0f;  // per second
  float fallvelocity = 0.0f;
  engine::Vec3 moveDirection;
  engine::Ref<engine::ClipPlayer> animation;
  float Speed = 3.0f;
  float PatolDistance = 200.0f;  // half-width of the square of goals, units
  float AiDelayMax = 10.0f;
  float AiDelayMin = 1.0f;
  std::vector<std::string> footstepSound;
  engine::Vec3 targetPosition;
  std::string RunPose = "Run";
  std::string IdlePose = "Idle";
  int state = 0;  // 0 run to the goal, 1 stand
  float timethink = 0.0f;
  engine::Ref<engine::CharacterController> characterController;
  float DistanceToGround = 0.1f;
  bool isGrounded = false;

  void start() override;
  void update() override;
  bool GroundChecking();

  const char* reportKind() const override { return "Enemy"; }
  std::string reportState() const override;
  float reportHp() const override;
  int reportMovementX() const override { return state == 0 ? 2 : 0; }
  bool reportFrozen() const override { return frozen_; }
  void Freeze() override { frozen_ = true; setEnabled(false); }
  void UnFreeze() override { frozen_ = false; setEnabled(true); }

 private:
  bool frozen_ = false;
};
