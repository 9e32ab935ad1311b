/*
 * Runs a hostile character from patrol or idling into an attack or a flight. update reads the
 * idle, walk and run flags each frame, and SetTarget is the step that leaves the patrol, whether a
 * search, an alert or a hit led to it. Attack cooldown and flinch run as routines beside update
 * and talk to it through canattack, attacking_ and flinching. The report methods read the same
 * fields and change nothing.
 */
#include "game/characters/enemy_ai.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "game/combat/damage_manager.h"
#include "game/core/game_play.h"

void EnemyAI::Initialize() {
  if (mainModel) animator = mainModel->getComponent<engine::Animator>();
  if (!animator) animator = getComponent<engine::Animator>();
  agent = getComponent<engine::NavMeshAgent>();
  rb = getComponent<engine::Rigidbody>();
  isInitialized = true;
}

// Keeps the value for the report as well as sending it to the animator. The callers here use 0 to
// stand, 1 to walk, 2 to run and 3 to flinch.
void EnemyAI::setMovementX(float value) {
  movementX_ = static_cast<int>(value);
  if (animator) animator->setFloat("movementX", value);
}

void EnemyAI::start() {
  if (!isInitialized) Initialize();
  if (agent) {
    agent->stoppingDistance = attackDistance;
    agent->speed = runSpeed;
  }
  isIdle = true;
  runner = !attacker;
  // A route replaces the chase settings written just above: a stopping distance of 0 lets the
  // agent walk right up to each point. SetTarget puts the chase values back.
  if (wayPoint) {
    if (agent) {
      agent->stoppingDistance = 0.0f;
      agent->speed = walkSpeed;
    }
    wayPoints = wayPoint->childCount();
    SetWayPointTarget();
  }
  if (auto gp = GamePlay::instance) gp->RegisterObserver(gameObject());
}

// wayPointCount is the index of the next point, not of the current one. With three looping points
// the calls use 0, 1 and 2, and the fourth finds 3 and starts again at 0. Without the loop that
// fourth call ends the route and clears wayPoint, so update then stands the character still.
void EnemyAI::SetWayPointTarget() {
  if (wayPointCount >= wayPoints) {
    if (!wayPointLoop) {
      wayPointTarget = {};
      if (agent) agent->isStopped = true;
      wayPoint = {};
      if (rb) rb->setVelocity({});
      setMovementX(0);
      return;
    }
    wayPointCount = 0;
  }
  if (!wayPoint || wayPointCount >= wayPoint->childCount()) return;  // a route without points
  wayPointTarget = wayPoint->child(wayPointCount);
  if (agent && wayPointTarget) agent->setDestination(wayPointTarget->position());
  wayPointCount += 1;
}

// Civilians and vehicles are targets too, and ignorePlayer takes out the player alone. The search
// uses whichever match the query hands back and compares no distances.
void EnemyAI::SearchForPlayer() {
  // Each search meets every body near by, so the test reads the hit's object in place (no handle
  // is made, whose count changes would write to that object's memory), and the volumes it turns
  // down are never tested exactly. A zone of a body answers for the body: its root carries the
  // tag. A collider that is present has its object.
  const engine::GameObject* self = &go();
  const engine::Collider* hit =
      engine::PhysicsWorld::of(world()).overlapSphereFirst(self->position(), detectRange, [&](const engine::Collider& c) {
        const engine::GameObject* o = c.ownerAddress();
        const bool wanted = (o->compareTag("Player") && !ignorePlayer) || o->compareTag("civilian") || o->compareTag("Vehicle");
        return wanted && o != self;
      });
  if (hit) SetTarget(hit->gameObject());
}

void EnemyAI::SetTarget(const engine::Ref<engine::GameObject>& target) {
  player = target;
  isIdle = false;
  isWalk = false;
  isRun = true;
  // A target can be set before start has run, so the component references are fetched here if need
  // be.
  if (!isInitialized) Initialize();
  if (attacker) {
    if (agent && target) agent->setDestination(target->position());
    setMovementX(2);
  }
  if (agent) {
    agent->stoppingDistance = attackDistance;
    agent->speed = runSpeed;
  }
}

void EnemyAI::Alert(const engine::Ref<engine::GameObject>& target) {
  if (ignorePlayer) return;
  SetTarget(target);
  // The soldiers shout as they turn on the player: the alarm banner tells him they are coming.
  if (alarmPlayer)
    if (auto gp = GamePlay::instance) gp->SetEnemyAlarm("");
}

void EnemyAI::update() {
  const auto& clock = world().time();
  const bool targeted = player && player->activeInHierarchy();
  // Searches only without an active target, and at most once a second: one at 1.02 moves the next
  // to 2.02. This stands before the flinch test, so a flinching character can still find a target.
  if (clock.time > next && !targeted) {
    SearchForPlayer();
    next = clock.time + 1.0;
  }
  if (flinching) return;
  const bool hasTarget = player && player->activeInHierarchy();
  if (hasTarget) dist = (player->position() - go().position()).length();
  if (isIdle) {
    if (wayPoint) {
      setMovementX(1);
      if (wayPointTarget && (wayPointTarget->position() - go().position()).length() < 4.0f) SetWayPointTarget();
    } else {
      setMovementX(0);
    }
  }
  if (isWalk) setMovementX(1);
  if (!hasTarget || !isRun) return;
  if (attacker) {
    if (dist < attackDistance && canattack) {
      setMovementX(0);
      startRoutine(attack());
      if (rb) rb->setIsKinematic(true);
    }
    // With the default distances the alarm band runs from 10 to 40 units but the chase below ends
    // at 20. A target 25 units away raises the alarm without a new destination.
    if (alarmPlayer && !ignorePlayer && attackDistance < dist && dist < attackDistance + 30.0f)
      if (auto gp = GamePlay::instance) gp->SetEnemyAlarm("");
    // The attack test above is strict, so a target at exactly attackDistance falls to the chase.
    if (attackDistance <= dist && dist < detectRange) {
      setMovementX(2);
      if (agent) agent->setDestination(player->position());
    }
  }
  if (runner) {
    if (!fleePoint) {
      world().log().debug("<color=blue> Assign the fleepoint to NPC </color>");
      return;
    }
    // Within 3 units the flight is over. Clearing runner keeps this branch from running again, and
    // fled_ remembers the outcome for the report.
    if ((fleePoint->position() - go().position()).length() < 3.0f) {
      if (agent) agent->isStopped = true;
      setMovementX(0);
      runner = false;
      fled_ = true;
    } else {
      setMovementX(2);
      if (agent) agent->setDestination(fleePoint->position());
    }
  }
}

// The blow lands before the wait, so attackDelay is the cooldown after it, not a wind-up.
// canattack stays false until then, which keeps update from starting a second attack.
engine::Routine EnemyAI::attack() {
  canattack = false;
  attacking_ = true;
  if (animator) animator->play("attack");
  if (player && player->activeInHierarchy())
    if (auto damage = player->getComponent<DamageManager>()) damage->ApplyDamage(attackDamage, gameObject());
  if (auto audio = getComponent<engine::AudioSource>(); audio && !attackSound.empty()) audio->playOneShot(attackSound, 1.0f);
  co_await engine::WaitSeconds{attackDelay};
  canattack = true;
  attacking_ = false;
}

engine::Routine EnemyAI::FlinchRoutine() {
  flinching = true;
  co_await engine::WaitSeconds{1.0f};
  flinching = false;
}

void EnemyAI::Flinch(engine::Vec3, const engine::Ref<engine::GameObject>&) {
  startRoutine(FlinchRoutine());
  if (!(player && player->activeInHierarchy())) {
    // The wider range stays after the search: the default 20 becomes 1020, which also becomes the
    // chase limit in update.
    detectRange += 1000.0f;
    SearchForPlayer();
  }
  // After the search, whose new target would set a run: the hit shows for its whole second.
  setMovementX(3);
}

// Body, animator and agent are each halted as well as this component. UnFreeze reverses the same
// switches, so one added here needs its counterpart there.
void EnemyAI::Freeze() {
  if (rb) rb->setIsKinematic(true);
  if (animator) animator->setEnabled(false);
  if (agent) agent->isStopped = true;
  setEnabled(false);
  frozen_ = true;
}

void EnemyAI::UnFreeze() {
  if (rb) rb->setIsKinematic(false);
  if (animator) animator->setEnabled(true);
  if (agent) agent->isStopped = false;
  setEnabled(true);
  frozen_ = false;
}

// A character without a DamageManager gives 0, which reportState shows as "dead". Negative health
// is raised to 0.
float EnemyAI::reportHp() const {
  auto damage = getComponent<DamageManager>();
  return damage ? static_cast<float>(std::max(0, damage->hp)) : 0.0f;
}

std::string EnemyAI::reportState() const {
  if (reportHp() <= 0.0f || !go().activeInHierarchy()) return "dead";
  if (flinching) return "flinching";
  const bool hasTarget = player && player->activeInHierarchy();
  // A target that was assigned but is no longer active counts as "searching", while one never set
  // falls through to the patrol and standing cases.
  if (isRun && (hasTarget || player.assigned())) {
    if (!hasTarget) return "searching";
    if (attacker) {
      if (attacking_ || dist < attackDistance) return "attacking";
      return "chasing";
    }
    return fled_ ? "fled" : "fleeing";
  }
  if (fled_) return "fled";
  if (isIdle && wayPoint) return "patrolling";
  return "standing";
}
