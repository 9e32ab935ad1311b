#pragma once
// A civilian's walk along its route of way points, moved by its rigid body's velocity, with the
// freezing the character registry drives while the kill camera follows a shot.

#include "engine/game_object.h"
#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/reported_character.h"


class CivilianAI : public engine::Behaviour, public ReportedCharacter {
 public:
  CivilianAI() = default;
  CivilianAI(const CivilianAI&) = default;

  // Read by every frame's hooks first (a civilian without a route reads nothing else).
  engine::Ref<engine::GameObject> target;  // the way point walked to; absent once the route ended
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Animator> animator;  // receives "move"
  engine::Ref<engine::GameObject> waypoint;  // its children in order are the route
  float minDistance = 1.0f;  // arrival radius, units
  float speed = 4.0f;        // velocity = forward x speed x 10 x physics step
  bool useYAxis = false;     // aim at a point's true height instead of the civilian's own
  bool loop = true;
  int points = 0;
  int count = 0;
  engine::Quat rot;

  void start() override;
  void update() override;
  void fixedUpdate() override;

  void SetTarget();
  // Stands still: its rigid body kinematic, its animator and this behaviour disabled.
  virtual void Freeze();
  virtual void UnFreeze();
  bool frozen() const { return frozen_; }

  const char* reportKind() const override { return "CivilianAI"; }
  std::string reportState() const override;
  float reportHp() const override;
  int reportMovementX() const override;
  bool reportFrozen() const override { return frozen_; }

 private:
  bool frozen_ = false;
};
