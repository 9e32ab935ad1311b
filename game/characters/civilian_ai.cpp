/*
 * Walks a civilian along the children of waypoint. SetTarget() picks the next point and the
 * rotation towards it, update() turns the body and detects arrival, and fixedUpdate() pushes it
 * along its current forward axis. An empty target makes both hooks return at once. Freeze() and
 * UnFreeze() also switch the other components that can move the civilian.
 */
#include "game/characters/civilian_ai.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/civilian_controller.h"
#include "game/characters/patrol_behavior.h"
#include "engine/world.h"
#include "game/combat/damage_manager.h"

void CivilianAI::start() {
  points = waypoint ? waypoint->childCount() : 0;
  animator = getComponent<engine::Animator>();
  rb = getComponent<engine::Rigidbody>();
  rot = go().rotation();
  SetTarget();
}

void CivilianAI::SetTarget() {
  // With three points, count 0, 1 and 2 are walked; the next call finds 3 >= 3 and either ends the
  // route or wraps to 0.
  if (count >= points) {
    if (!loop) {
      target = {};
      // fixedUpdate() stops writing the velocity once target is empty, so the body must be halted
      // here.
      if (rb) rb->setVelocity({});
      if (animator) animator->setBool("move", false);
      return;
    }
    count = 0;
  }
  if (!waypoint || count >= waypoint->childCount()) return;  // a route without points
  target = waypoint->child(count);
  engine::Vec3 aim = target->position();
  const engine::Vec3 here = go().position();
  // Levelling the aim keeps the civilian from tilting towards higher or lower points.
  if (!useYAxis) aim.y = here.y;
  const engine::Vec3 d = aim - here;
  // A point at the civilian's own position gives no direction, so the previous rotation stays.
  if (d.length() > engine::kEpsilon) rot = engine::Quat::lookRotation(d, engine::Vec3::up());
  count += 1;
  if (animator) animator->setBool("move", true);
}

void CivilianAI::update() {
  if (!target) return;
  const auto& t = world().time();
  if (t.timeScale < 0.2f) return;
  // A 0.02 s frame closes a fifth of the remaining turn; the cap at 1 prevents overshoot on frames
  // longer than 0.1 s.
  go().setRotation(engine::lerp(go().rotation(), rot, std::min(1.0f, t.deltaTime * 10.0f)));
  if ((go().position() - target->position()).length() < minDistance) {
    if (animator) animator->setBool("move", true);
    SetTarget();
  }
}

void CivilianAI::fixedUpdate() {
  if (!target || !rb) return;
  // With speed 4 and a 0.02 s step: 4 x 10 x 0.02 = 0.8 units per second.
  rb->setVelocity(go().forward() * (speed * 10.0f * world().time().fixedDeltaTime));
}

void CivilianAI::Freeze() {
  // Looked up afresh instead of using rb and animator, which are unset if start() has not run yet.
  if (auto body = getComponent<engine::Rigidbody>()) body->setIsKinematic(true);
  if (auto a = getComponent<engine::Animator>()) a->setEnabled(false);
  setEnabled(false);
  frozen_ = true;
  // Whatever else walks this civilian stands still with it.
  if (auto stroll = getComponent<PatrolBehavior>()) stroll->Freeze();
  if (auto agent = getComponent<engine::NavMeshAgent>()) agent->isStopped = true;
  if (auto controller = getComponent<CivilianController>()) controller->setEnabled(false);
}

void CivilianAI::UnFreeze() {
  if (auto body = getComponent<engine::Rigidbody>()) body->setIsKinematic(false);
  if (auto a = getComponent<engine::Animator>()) a->setEnabled(true);
  setEnabled(true);
  frozen_ = false;
  if (auto stroll = getComponent<PatrolBehavior>()) stroll->UnFreeze();
  if (auto agent = getComponent<engine::NavMeshAgent>()) agent->isStopped = false;
  if (auto controller = getComponent<CivilianController>()) controller->setEnabled(true);
}

float CivilianAI::reportHp() const {
  auto damage = getComponent<DamageManager>();
  return damage ? static_cast<float>(std::max(0, damage->hp)) : 0.0f;
}

std::string CivilianAI::reportState() const {
  if (reportHp() <= 0.0f || !go().activeInHierarchy()) return "dead";
  // Tested before target, because a fleeing civilian may still hold a way point and would be
  // reported as walking.
  if (auto controller = getComponent<CivilianController>(); controller && controller->fleeing()) {
    auto agent = getComponent<engine::NavMeshAgent>();
    if (agent && agent->enabled() && agent->hasPath() && agent->remainingDistance() < 1.5f) return "fled";
    return "fleeing";
  }
  if (target) return "walking";
  if (auto stroll = getComponent<PatrolBehavior>()) return stroll->reportState();
  return "standing";
}

int CivilianAI::reportMovementX() const {
  auto a = getComponent<engine::Animator>();
  if (a) return static_cast<int>(a->getFloat("movementX"));
  return target ? 1 : 0;
}
