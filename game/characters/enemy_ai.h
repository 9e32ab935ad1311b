#pragma once
// A hostile character on the navigation mesh: walks its route, looks around for a target once a
// second, then attacks it (an attacker) or runs to its flee point (a runner). A shot makes it
// flinch for a second and, when it had no target yet, aware of the whole level. Registered with
// the gameplay controller, which alerts it after a kill and freezes it during the kill camera.

#include <string>

#include "engine/game_object.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/routine.h"
#include "game/characters/reported_character.h"


class EnemyAI : public engine::Behaviour, public ReportedCharacter {
 public:
  EnemyAI() = default;
  EnemyAI(const EnemyAI&) = default;

  // Read by every frame's update, so kept together after the bases: a patrol touches a few cache
  // lines of this object instead of one in every 64 bytes of it.
  engine::Ref<engine::GameObject> player;  // the current target
  engine::Ref<engine::GameObject> wayPointTarget;
  engine::Ref<engine::GameObject> wayPoint;  // its children in order are the route
  engine::Ref<engine::Animator> animator;
  double next = 1.0;  // scaled clock time of the next allowed search
  bool isWalk = false;
  bool isRun = false;
  bool isIdle = false;
  bool canattack = true;
  bool flinching = false;
  bool attacker = true;
  bool runner = false;  // set to !attacker before the first frame
  bool alarmPlayer = true;
  bool ignorePlayer = false;
  float dist = 0.0f;
  float detectRange = 20.0f;    // units
  float attackDistance = 10.0f; // units; also the agent's stopping distance when chasing

 private:
  int movementX_ = 0;

 public:
  engine::Ref<engine::GameObject> mainModel;  // carries the driven animator
  float walkSpeed = 1.5f;  // units per second on the route
  float runSpeed = 5.0f;   // units per second chasing or fleeing
  float attackDelay = 2.0f;     // seconds
  int attackDamage = 10;
  engine::Ref<engine::GameObject> fleePoint;
  bool wayPointLoop = true;
  int wayPoints = 0;
  int wayPointCount = 0;
  bool isInitialized = false;
  engine::Ref<engine::Rigidbody> rb;
  std::string attackSound;
  engine::Ref<engine::NavMeshAgent> agent;

  void start() override;
  void update() override;

  void Initialize();
  void SetWayPointTarget();
  void SearchForPlayer();
  void SetTarget(const engine::Ref<engine::GameObject>& target);
  // Turn on the player (the player rig's object).
  virtual void Alert(const engine::Ref<engine::GameObject>& player);
  void BoostDetectRange() { detectRange += 1000.0f; }
  void Flinch(engine::Vec3 hitForce, const engine::Ref<engine::GameObject>& hitObject);
  // Stand still while the kill camera follows a shot, and carry on afterwards.
  virtual void Freeze();
  virtual void UnFreeze();

  const char* reportKind() const override { return "EnemyAI"; }
  std::string reportState() const override;
  float reportHp() const override;
  int reportMovementX() const override { return movementX_; }
  bool reportFrozen() const override { return frozen_; }

 private:
  engine::Routine attack();
  engine::Routine FlinchRoutine();
  void setMovementX(float value);
  bool hasTarget() const { return player && !player->destroyed(); }

  bool frozen_ = false;
  bool fled_ = false;
  bool attacking_ = false;  // an attack routine is between its blow and its cooldown's end
};
