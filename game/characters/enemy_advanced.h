#pragma once
// An armed soldier that fires back: wanders between patrol points until the player has fired his
// first shot and is within its detection distance, then turns on him, closes in and fires
// projectiles with a random spread. Moves by navigation agent, or without one by character
// controller with its own gravity. Drives "State", "Shoot" and "MoveVelocity" on its animator.

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/characters/freezable.h"
#include "game/characters/ground_walk.h"
#include "game/characters/reported_character.h"


// `state` (from GroundWalk): 1 stands between patrol points, 0 walks.
class EnemyAdvanced : public engine::Behaviour, public GroundWalk, public ReportedCharacter, public Freezable {
 public:
  EnemyAdvanced() = default;
  EnemyAdvanced(const EnemyAdvanced&) = default;

  // Read by every frame's update, so kept together after the bases (fewer cache lines a frame).
  engine::Ref<engine::NavMeshAgent> NavAgent;
  engine::Ref<engine::GameObject> Target;
  engine::Ref<engine::Animator> animator;
  std::vector<std::string> TargetTag{"Player"};
  engine::Vec3 movePosition;
  bool canmove = false;
  bool Rush = false;
  float DetectDistance = 30.0f;
  float MoveToDistance = 20.0f;
  float AttackDistance = 10.0f;

 private:
  bool firing_ = false;

 public:
  engine::RefList<engine::GameObject> POS;  // patrol points
  engine::Ref<engine::GameObject> MuzzlePoint;
  engine::Ref<engine::GameObject> Projectile;  // template
  float ShootDelay = 0.5f;   // seconds
  float ShootRate = 1.0f;    // chance per frame of trying, [0, 1]
  float ShootForce = 3000.0f;
  float ShootSpread = 10.0f; // hundredths of a unit per axis
  engine::Ref<engine::GameObject> ShootFX;  // template
  double shoottemp = 0.0;
  std::string SoundShoot;
  engine::Ref<engine::AudioSource> Audio;
  int index = 0;

  void start() override;
  void update() override;

  void findTarget();
  void shootTarget(engine::Vec3 position, engine::Vec3 direction);
  bool GroundChecking() { return probeGround(*this); }
  int shotsFired() const { return shots_; }

  const char* reportKind() const override { return "EnemyAdvanced"; }
  std::string reportState() const override;
  float reportHp() const override;
  int reportMovementX() const override;
  bool reportFrozen() const override { return frozen_; }
  void Freeze() override;
  void UnFreeze() override;

 private:
  void blend(engine::Vec3 towards, float dt);
  int shots_ = 0;
  bool frozen_ = false;
};
