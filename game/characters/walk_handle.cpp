/*
 * Walks a body between points in two alternating states, moving and waiting, and loops over the
 * route without end. Update picks the step for the current state; arrival sets a random wait, and
 * the end of the wait advances the index. Setting an enemy releases the body to physics and
 * switches the walk off. Freezing only toggles the behaviour, since nothing here resets the route
 * when it is enabled again.
 */
#include "game/characters/walk_handle.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/world.h"
#include "game/combat/damage_manager.h"
#include "game/core/global.h"

engine::Vec3 WalkHandle::GetCurrentDestination() const {
  // A negative index is clamped before the unsigned cast. If the point is not present the body's
  // own position is returned, which the caller treats as an arrival.
  const auto i = static_cast<std::size_t>(std::max(0, patrolPointIndex));
  const engine::GameObject* point = i < patrolPoints.size() ? patrolPoints.present(i) : nullptr;
  return point ? point->position() : go().position();
}

void WalkHandle::ChooseNextDestination() {
  patrolPointIndex += 1;
  // With 3 points, index 3 goes back to 0.
  if (patrolPointIndex >= static_cast<int>(patrolPoints.size())) patrolPointIndex = 0;
}

void WalkHandle::UpdateMovingToNextPatrolPoint() {
  const engine::Vec3 d = GetCurrentDestination();
  const engine::Vec3 p = go().position();
  const engine::Vec3 towards = d - p;
  const float step = patrolWalkSpeed * world().time().deltaTime;
  if (towards.length() > engine::kEpsilon) {
    if (isFarword) {
      go().setRotation(engine::Quat::lookRotation(towards.normalized()));
      go().setPosition(p + go().forward() * step);
    } else {
      // A model built facing backwards looks away from the point and steps against its forward
      // axis, so both branches move the body towards the point.
      go().setRotation(engine::Quat::lookRotation(-towards.normalized()));
      go().setPosition(p - go().forward() * step);
    }
  }
  // Tested after the step and also when no step was taken, so a body already on its point still
  // goes on to wait.
  if ((go().position() - d).length() < 5.0f) {
    patrolBehaviorState = PatrolBehaviorState::WaitingForNextMove;
    timeToWaitBeforeNextMove = world().random().range(delayAtPatrolPointMin, delayAtPatrolPointMax);
  }
}

void WalkHandle::UpdateWaitingForNextMove() {
  timeToWaitBeforeNextMove -= world().time().deltaTime;
  if (timeToWaitBeforeNextMove < 0.0f) {
    ChooseNextDestination();
    patrolBehaviorState = PatrolBehaviorState::MovingToNextPatrolPoint;
  }
}

void WalkHandle::UseGravity() {
  if (auto rb = getComponent<engine::Rigidbody>()) rb->setUseGravity(true);
}

void WalkHandle::update() {
  if (enemy) {
    if (auto rb = getComponent<engine::Rigidbody>()) {
      // Physics can only carry the body once gravity is on and it is no longer kinematic.
      rb->setUseGravity(true);
      rb->setIsKinematic(false);
    }
    setEnabled(false);
  }
  if (patrolPoints.empty()) return;
  if (patrolBehaviorState == PatrolBehaviorState::MovingToNextPatrolPoint) {
    // The action camera holds the walk in place, while a wait already running goes on counting
    // down.
    if (!Global::isActionCam) UpdateMovingToNextPatrolPoint();
  } else {
    UpdateWaitingForNextMove();
  }
}

void WalkHandle::PlayAudioClipAnimalHit(const std::string& clip, engine::Vec3 position, float volume) {
  // The sound gets an object of its own, so it plays on even if the animal is destroyed. That
  // object is removed after the clip's length, or after 1 second without an audio system.
  auto o = world().createObject("Animal Hit");
  o->setPosition(position);
  auto source = o->addComponent<engine::AudioSource>();
  source->clip = clip;
  source->volume = volume;
  source->minDistance = 150.0f;
  source->play();
  auto* audio = world().system<engine::AudioSystem>();
  world().destroy(o, audio ? audio->clipLength(clip) : 1.0f);
}

void WalkHandle::Freeze() {
  if (frozen_) return;
  frozen_ = true;
  // Saved so that UnFreeze leaves a walk that was already off, such as one ended by an enemy,
  // switched off.
  wasEnabled_ = enabled();
  setEnabled(false);
}

void WalkHandle::UnFreeze() {
  if (!frozen_) return;
  frozen_ = false;
  if (wasEnabled_) setEnabled(true);
}

float WalkHandle::reportHp() const {
  auto damage = getComponent<DamageManager>();
  return damage ? static_cast<float>(std::max(0, damage->hp)) : 0.0f;
}

int WalkHandle::reportMovementX() const {
  // A frozen walk is disabled but still reports 1 if it was moving, matching reportState.
  return patrolBehaviorState == PatrolBehaviorState::MovingToNextPatrolPoint && (enabled() || frozen_) ? 1 : 0;
}

std::string WalkHandle::reportState() const {
  if (!go().activeInHierarchy()) return "dead";
  if (!enabled() && !frozen_) return "stopped";
  return patrolBehaviorState == PatrolBehaviorState::WaitingForNextMove ? "waiting" : "walking";
}
