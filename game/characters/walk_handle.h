#pragma once
// The route walk of animals: like the patrol walk but with a 5-unit arrival radius, a model that
// may face backwards along its forward axis, and a switch (`enemy`) that hands the body to physics.

#include "engine/game_object.h"
#include "game/characters/freezable.h"
#include "game/characters/reported_character.h"

class WalkHandle : public engine::Behaviour, public ReportedCharacter, public Freezable {
 public:
  enum class PatrolBehaviorState { MovingToNextPatrolPoint = 0, WaitingForNextMove = 1 };

  WalkHandle() = default;
  WalkHandle(const WalkHandle&) = default;

  engine::RefList<engine::GameObject> patrolPoints;
  float patrolWalkSpeed = 2.0f;
  float delayAtPatrolPointMin = 2.0f;
  float delayAtPatrolPointMax = 5.0f;
  PatrolBehaviorState patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
  int patrolPointIndex = 0;
  float timeToWaitBeforeNextMove = -1.0f;
  engine::Ref<engine::GameObject> enemy;
  bool isFarword = false;

  void update() override;

  engine::Vec3 GetCurrentDestination() const;
  void ChooseNextDestination();
  void UpdateMovingToNextPatrolPoint();
  void UpdateWaitingForNextMove();
  void UseGravity();
  void PlayAudioClipAnimalHit(const std::string& clip, engine::Vec3 position, float volume);

  const char* reportKind() const override { return "WalkHandle"; }
  std::string reportState() const override;
  float reportHp() const override;
  int reportMovementX() const override;
  bool reportFrozen() const override { return frozen_; }
  void Freeze() override;
  void UnFreeze() override;

 private:
  bool frozen_ = false;
  bool wasEnabled_ = false;
};
