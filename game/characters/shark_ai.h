#pragma once
// A predator of Survival and Hunter: roams on its own or, as an attacker, hunts the player or a
// civilian, bites, and may finish with a leap that kills outright. Steers by turning its body
// towards a wanted heading and moves by setting its rigid body's velocity along its own forward
// axis (no navigation mesh); a ground predator keeps its tilt locked.

#include <string>

#include "engine/anim/animator.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/reported_character.h"

class SharkAI : public engine::Behaviour, public ReportedCharacter {
 public:
  SharkAI() = default;
  SharkAI(const SharkAI& other) = default;

  engine::Ref<engine::GameObject> mainModel;  // its animator gets "movementX" and "Attack"
  engine::Ref<engine::Animator> animator;
  bool isWalk = false;
  bool isRun = false;        // a target is taken: runs, bites, chases
  bool isIdle = false;       // roaming; set to !attacker before the first frame
  bool isAttacking = false;  // a bite has started: the body holds still
  bool moveAside = false;    // something stands ahead while chasing: pushed along world X
  bool canattack = true;     // false while a bite cools down
  bool flinching = false;    // for 1 second after Flinch
  bool attacker = true;
  bool alarmPlayer = true;   // raises the gameplay alarm when close
  bool ignorePlayer = false;
  bool allowDir = true;      // a new roaming heading may be started
  bool ignoreYAxis = false;  // ground predator: tilt locked, aims at its own height
  bool jumpAttack = false;
  bool allowJump = true;     // the leap has not started yet
  bool jumpInProcess = false;
  float x = -45.0f;          // pitch held during the leap, degrees (negative is nose up)
  float walkSpeed = 1.0f;    // roaming speed factor: 0.6 * walkSpeed units/s at a 0.02 s step
  float runSpeed = 1.0f;     // running speed factor; doubled by the leap
  float dist = 0.0f;         // to the target, units
  float detectRange = 20.0f; // search radius and upper bound of the chase, units
  float attackDistance = 10.0f;
  float attackDelay = 2.0f;  // seconds between bites
  int attackDamage = 10;
  engine::Ref<engine::GameObject> player;  // the current target
  engine::Ref<engine::Rigidbody> rb;
  float next = 1.0f;         // scaled clock time of the next allowed search, seconds
  engine::Quat rot;          // the wanted heading
  std::string attackSound;

  void start() override;
  void update() override;
  void fixedUpdate() override;

  void SearchForPlayer();
  void SetTarget(const engine::Ref<engine::GameObject>& target);
  void Flinch(engine::Vec3 hitForce, const engine::Ref<engine::GameObject>& hitObject);
  void DestroyAfterJump();

  // The kill camera holds every character still while it follows a shot.
  void Freeze();
  void UnFreeze();
  bool frozen() const { return frozen_; }
  // Every predator of the world, frozen or let go together.
  static void FreezeAllIn(engine::World& world, bool freeze);

  const char* reportKind() const override { return "SharkAI"; }
  std::string reportState() const override;
  float reportHp() const override;
  int reportMovementX() const override { return movementX_; }
  bool reportFrozen() const override { return frozen_; }

 private:
  engine::Routine ChangeDirectionRoutine();
  engine::Routine attack();
  engine::Routine JumpRoutine();
  engine::Routine FlinchRoutine();

  void setMovement(float value);
  void blendTowardsRot();
  // The first collider 7 units ahead that is not part of this body.
  const engine::GameObject* obstacleAhead();
  bool hasTarget() const { return static_cast<bool>(player); }

  engine::RoutineId roaming_ = 0;
  int movementX_ = 0;
  bool frozen_ = false;
  bool wasKinematic_ = false;
  float animatorSpeed_ = 1.0f;
};
