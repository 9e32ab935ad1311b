/*
 * Runs a two-state walk, one step per frame: either moving to the current point or waiting at it.
 * Arrival draws a random wait and switches to waiting; when the wait runs out, the index advances
 * and the next leg starts. Both halves share the state, the index and the timer, and enabling the
 * behaviour resets all three. Freezing therefore switches the behaviour off and on through a
 * helper that puts them back. The report methods read the same fields together with the enabled
 * and frozen flags.
 */
#include "game/characters/patrol_behavior.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/world.h"
#include "game/combat/damage_manager.h"

void PatrolBehavior::onEnable() {
  patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
  // Index -1 and a timer already below zero make the first update end the wait at once and advance
  // to point 0.
  patrolPointIndex = -1;
  timeToWaitBeforeNextMove = -1.0f;
}

engine::Vec3 PatrolBehavior::GetCurrentDestination() const {
  // The index is -1 until the first advance, so it is clamped before the unsigned cast. A point
  // that is not present gives the body's own position as destination.
  const auto i = static_cast<std::size_t>(std::max(0, patrolPointIndex));
  const engine::GameObject* point = i < walkPoints.size() ? walkPoints.present(i) : nullptr;
  return point ? point->position() : go().position();
}

void PatrolBehavior::setMoving(bool moving) {
  if (animator) animator->setFloat("movementX", moving ? (patrolWalkSpeed > 1.5f ? 2.0f : 1.0f) : 0.0f);
}

void PatrolBehavior::ChooseNextDestination() {
  patrolPointIndex += 1;
  // Wraps after the last point: with 3 points, index 3 becomes 0. With stopOnLastPoint the walk
  // ends here, after the wait at the last point has run out.
  if (patrolPointIndex >= static_cast<int>(walkPoints.size())) {
    patrolPointIndex = 0;
    if (stopOnLastPoint) {
      PlayRandomIdleAnimation();
      patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
      setEnabled(false);
    }
  }
}

void PatrolBehavior::UpdateMovingToNextPatrolPoint() {
  const engine::Vec3 d = GetCurrentDestination();
  const engine::Vec3 p = go().position();
  const engine::Vec3 towards = d - p;
  // A body standing on its point keeps its heading, because a zero vector has no direction to look
  // along.
  if (towards.length() > engine::kEpsilon) go().setRotation(engine::Quat::lookRotation(towards.normalized()));
  go().setPosition(p + go().forward() * (patrolWalkSpeed * world().time().deltaTime));
  setMoving(true);
  if ((go().position() - d).length() < 1.0f) {
    patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
    timeToWaitBeforeNextMove = world().random().range(delayAtPatrolPointMin, delayAtPatrolPointMax);
    PlayRandomIdleAnimation();
  }
}

void PatrolBehavior::UpdateWaitingForNextMove() {
  timeToWaitBeforeNextMove -= world().time().deltaTime;
  if (timeToWaitBeforeNextMove <= 0.0f) {
    // Set before choosing, because ChooseNextDestination may put the state back to waiting when
    // the route ends.
    patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
    ChooseNextDestination();
  }
}

void PatrolBehavior::PlayRandomIdleAnimation() {
  if (!animator) return;
  animator->setBool("IsRun", false);
  setMoving(false);
}

void PatrolBehavior::update() {
  if (walkPoints.empty()) return;
  if (patrolBehaviorState == PatrolBehaviorState::MovingToNextPatrolPoint) UpdateMovingToNextPatrolPoint();
  else UpdateWaitingForNextMove();
}

void PatrolBehavior::Freeze() {
  if (frozen_) return;
  frozen_ = true;
  // Remembered so that UnFreeze does not restart a walker that had already stopped. The early
  // return above keeps a second Freeze from overwriting this with false.
  wasEnabled_ = enabled();
  if (animator) animator->setEnabled(false);
  if (wasEnabled_) setEnabledKeepingRoute(false);
}

void PatrolBehavior::UnFreeze() {
  if (!frozen_) return;
  frozen_ = false;
  if (animator) animator->setEnabled(true);
  if (wasEnabled_) setEnabledKeepingRoute(true);
}

// Freezing must not restart the route: keep the state that onEnable would reset.
void PatrolBehavior::setEnabledKeepingRoute(bool on) {
  const auto state = patrolBehaviorState;
  const int index = patrolPointIndex;
  const float wait = timeToWaitBeforeNextMove;
  setEnabled(on);
  patrolBehaviorState = state;
  patrolPointIndex = index;
  timeToWaitBeforeNextMove = wait;
}

float PatrolBehavior::reportHp() const {
  auto damage = getComponent<DamageManager>();
  return damage ? static_cast<float>(std::max(0, damage->hp)) : 0.0f;
}

int PatrolBehavior::reportMovementX() const {
  // Freezing disables the behaviour, so the frozen flag is tested too: a frozen walker still
  // reports the gait it will resume.
  if (!enabled() && !frozen_) return 0;
  if (patrolBehaviorState != PatrolBehaviorState::MovingToNextPatrolPoint) return 0;
  return patrolWalkSpeed > 1.5f ? 2 : 1;
}

std::string PatrolBehavior::reportState() const {
  if (!go().activeInHierarchy()) return "dead";
  if (!enabled() && !frozen_) return "stopped";
  if (patrolBehaviorState == PatrolBehaviorState::WaitingForNextMove) return "waiting";
  return patrolWalkSpeed > 1.5f ? "running" : "walking";
}
