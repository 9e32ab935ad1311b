#pragma once
// Walks a body along a route of points, straight from point to point along its own forward axis
// (no navigation, no physics), and waits a random 2 to 5 seconds at each. Civilians and spawned
// walkers use it; after the first shot a civilian's controller speeds it up to a run.

#include <vector>

#include "engine/game_object.h"
#include "engine/anim/animator.h"
#include "game/characters/freezable.h"
#include "game/characters/reported_character.h"


class PatrolBehavior : public engine::Behaviour, public ReportedCharacter, public Freezable {
 public:
  enum class PatrolBehaviorState { MovingToNextPatrolPoint = 0, WaitingForNextMove = 1 };

  PatrolBehavior() = default;
  PatrolBehavior(const PatrolBehavior&) = default;

  engine::Ref<engine::Animator> animator;  // receives "IsRun" and "movementX"
  engine::RefList<engine::GameObject> walkPoints;
  float patrolWalkSpeed = 1.0f;  // units per second
  float delayAtPatrolPointMin = 2.0f;
  float delayAtPatrolPointMax = 5.0f;
  PatrolBehaviorState patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
  int patrolPointIndex = -1;
  float timeToWaitBeforeNextMove = -1.0f;
  bool stopOnLastPoint = false;

  void onEnable() override;
  void update() override;

  engine::Vec3 GetCurrentDestination() const;
  void ChooseNextDestination();
  void UpdateMovingToNextPatrolPoint();
  void UpdateWaitingForNextMove();
  void PlayRandomIdleAnimation();
  void PlayRandomWalkAnimation() {}

  const char* reportKind() const override { return "PatrolBehavior"; }
  std::string reportState() const override;
  float reportHp() const override;
  int reportMovementX() const override;
  bool reportFrozen() const override { return frozen_; }
  void Freeze() override;
  void UnFreeze() override;

 private:
  void setMoving(bool moving);
  void setEnabledKeepingRoute(bool on);
  bool frozen_ = false;
  bool wasEnabled_ = false;
};
