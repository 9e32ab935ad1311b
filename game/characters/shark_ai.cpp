/*
 * Steers and drives a predator by splitting decisions from motion. Each frame update blends the
 * body towards the wanted heading, looks for a target, and picks between leaping, roaming, biting
 * and chasing; its results are a new heading and a set of flags. The physics step reads those
 * flags and turns them into velocity along the body's forward axis. Routines time the bite
 * cooldown, the flinch, the roaming turns and the leap by changing the same flags and fields.
 * Freezing stops both update loops at their first line.
 */
#include "game/characters/shark_ai.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/world.h"
#include "game/combat/damage_manager.h"
#include "game/core/game_play.h"

namespace {

constexpr float kTurnRate = 4.0f;       // blend factor per second towards the wanted heading
constexpr float kLookAhead = 7.0f;      // units
constexpr float kSpeedScale = 30.0f;    // velocity = factor * 30 * physics step
constexpr float kAsideForce = 20.0f;
constexpr float kAlarmBand = 25.0f;     // units beyond the bite radius
constexpr float kLeapBand = 10.0f;
constexpr int kLeapDamage = 1000;
constexpr float kSearchPeriod = 1.0f;   // seconds

// An empty body gives an empty reference, so callers can look up and test in one condition.
engine::Ref<DamageManager> damageModelOf(const engine::Ref<engine::GameObject>& body) {
  return body ? body->getComponent<DamageManager>() : engine::Ref<DamageManager>{};
}

}  // namespace

void SharkAI::start() {
  if (mainModel) animator = mainModel->getComponent<engine::Animator>();
  rb = getComponent<engine::Rigidbody>();
  // The wanted heading starts as the current one, so the first blends do not turn the body.
  rot = go().rotation();
  isIdle = !attacker;
  // The tilt locks are added to the constraints already set, not put in their place.
  if (ignoreYAxis && rb)
    rb->setConstraints(rb->constraints() | engine::RigidbodyConstraints::FreezeRotationX |
                       engine::RigidbodyConstraints::FreezeRotationZ);
}

void SharkAI::setMovement(float value) {
  // Kept here as well as on the animator, so the report works for a body without one.
  movementX_ = static_cast<int>(value);
  if (animator) animator->setFloat("movementX", value);
}

void SharkAI::blendTowardsRot() {
  // At a 0.02 s frame the factor is 0.08. The clamp makes a frame longer than 0.25 s land on the
  // heading instead of passing it. The blend of two rotations is shorter than unit length, hence
  // the normalizing.
  const float f = engine::mathf::clamp01(world().time().deltaTime * kTurnRate);
  go().setRotation(engine::lerp(go().rotation(), rot, f).normalized());
}

const engine::GameObject* SharkAI::obstacleAhead() {
  auto& physics = engine::PhysicsWorld::of(world());
  auto hit = physics.raycast(go().position(), go().forward(), kLookAhead);
  if (!hit || !hit->collider) return nullptr;
  const engine::GameObject& o = hit->collider->go();
  // The body's own zones stand in front of its centre; they are not in its way.
  if (&o == &go() || o.isChildOf(go())) return nullptr;
  return &o;
}

void SharkAI::update() {
  if (frozen_) return;
  auto& w = world();
  blendTowardsRot();

  // Only an attacker without a target searches, and the sphere query is spaced by the search
  // period instead of running every frame.
  if (w.time().time > next && !hasTarget() && attacker) {
    SearchForPlayer();
    next = static_cast<float>(w.time().time) + kSearchPeriod;
  }

  // The leap comes before the flinch, roaming and chase code and returns, so none of them can
  // replace its heading. Only the pitch is forced to x; yaw and roll stay as they are.
  if (jumpAttack && jumpInProcess) {
    const engine::Vec3 e = go().eulerAngles();
    rot = engine::Quat::euler(x, e.y, e.z);
    if (hasTarget()) dist = engine::distance(go().position(), player->position());
    if (dist < attackDistance && hasTarget())
      if (auto body = damageModelOf(player)) body->ApplyDamage(kLeapDamage, engine::Ref<engine::GameObject>{});
    // JumpRoutine clears allowJump as its first step, so later frames of the same leap do not
    // start it again.
    if (allowJump) startRoutine(JumpRoutine());
    return;
  }

  // No movement value is set below while flinching, so the 3 written by Flinch stays on the
  // animator until the routine ends.
  if (flinching) return;
  if (hasTarget()) dist = engine::distance(go().position(), player->position());

  if (isIdle) {
    setMovement(0);
    // The routine clears allowDir until its new heading is set, so one runs at a time. Its id is
    // kept so that finding a target can cancel it.
    if (allowDir) roaming_ = startRoutine(ChangeDirectionRoutine());
    // A second blend in the same frame makes a roamer turn nearly twice as fast: about 0.15 of the
    // way at a 0.02 s frame instead of 0.08.
    blendTowardsRot();
    if (const auto* o = obstacleAhead(); o && !o->compareTag("Player")) {
      const engine::Quat q = go().rotation();
      rot = engine::Quat::euler(q.x, 180.0f, q.z);
    }
  }

  if (isWalk) setMovement(1);
  if (!hasTarget() || !isRun || !attacker) return;

  // The cooldown flag limits the bites. isAttacking and the kinematic body outlast the cooldown:
  // they are undone in the chase branch below, once the target is out of reach.
  if (dist < attackDistance && canattack) {
    startRoutine(attack());
    isAttacking = true;
    if (rb) rb->setIsKinematic(true);
  }

  // With the default attackDistance of 10, the alarm is raised between 10 and 35 units and a leap
  // is armed between 10 and 20. The leap itself begins in the next update.
  if (alarmPlayer && !ignorePlayer && dist > attackDistance && dist < attackDistance + kAlarmBand) {
    if (auto gp = GamePlay::instance) gp->SetEnemyAlarm("");
    if (dist < attackDistance + kLeapBand && jumpAttack) jumpInProcess = true;
  }

  if (dist >= attackDistance && dist < detectRange) {
    engine::Vec3 aim = player->position();
    if (ignoreYAxis) aim.y = go().position().y;
    const engine::Vec3 d = aim - go().position();
    // A target at the very same spot gives no direction, so the old heading is kept.
    if (d.sqrLength() > engine::kEpsilon) rot = engine::Quat::lookRotation(d.normalized());
    setMovement(2);
    isAttacking = false;
    if (rb) rb->setIsKinematic(false);
    const auto* o = obstacleAhead();
    // A clear path ends the sideways push and an obstacle starts it; a player ahead leaves the
    // flag as it was.
    if (!o) moveAside = false;
    else if (!o->compareTag("Player")) moveAside = true;
  }
}

void SharkAI::fixedUpdate() {
  if (frozen_ || !rb) return;
  const float step = world().time().fixedDeltaTime;
  auto drive = [&](float factor) {
    // The physics step scales a velocity here, not a distance, so changing that step changes the
    // speed of every predator.
    engine::Vec3 v = go().forward() * (factor * kSpeedScale * step);
    // A ground predator keeps falling under gravity; only its leap may lift it.
    if (ignoreYAxis && !jumpInProcess) v.y = rb->velocity().y;
    rb->setVelocity(v);
  };
  if (isIdle) drive(walkSpeed);
  if (isRun && !isAttacking) drive(runSpeed);
  // Comes after the drive calls so that the zero velocity is the last one written.
  if (isAttacking) rb->setVelocity({});
  if (moveAside) rb->addForce(engine::Vec3::right() * kAsideForce);
}

void SharkAI::SearchForPlayer() {
  const engine::Collider* hit = engine::PhysicsWorld::of(world()).overlapSphereFirst(
      go().position(), detectRange, [&](const engine::Collider& c) {
        const engine::GameObject& o = c.go();
        // ignorePlayer shuts out the player only; civilians remain valid targets.
        return (o.compareTag("Player") && !ignorePlayer) || o.compareTag("civilian");
      });
  if (!hit) return;
  player = hit->go().self();
  isIdle = false;
  isWalk = false;
  isRun = true;
  // A roaming routine still waiting would otherwise replace the chase heading when its 6 seconds
  // are over.
  if (roaming_) stopRoutine(roaming_);
  roaming_ = 0;
}

void SharkAI::SetTarget(const engine::Ref<engine::GameObject>& target) {
  player = target;
  isIdle = false;
  isWalk = false;
  isRun = true;
}

void SharkAI::Flinch(engine::Vec3 hitForce, const engine::Ref<engine::GameObject>& hitObject) {
  startRoutine(FlinchRoutine());
  setMovement(3);
  const engine::Vec3 away = hitObject ? -hitObject->forward() : engine::Vec3{};
  if (rb) rb->addForce((away + hitForce) * 10.0f);
  if (!hasTarget() && attacker) {
    // A hit from beyond the search radius must still find its target, so the default 20 becomes
    // 1020. The same field bounds the chase, which therefore reaches as far.
    detectRange += 1000.0f;
    SearchForPlayer();
  }
}

void SharkAI::DestroyAfterJump() { world().destroy(go()); }

engine::Routine SharkAI::ChangeDirectionRoutine() {
  allowDir = false;
  co_await engine::WaitSeconds{6.0f};
  auto& random = world().random();
  const engine::Quat q = go().rotation();
  if (ignoreYAxis) {
    const float yaw = static_cast<float>(random.range(0, 180));
    rot = engine::Quat::euler(q.x, yaw, q.z);
  } else {
    const float pitch = static_cast<float>(random.range(-45, 45));
    const float yaw = static_cast<float>(random.range(0, 180));
    rot = engine::Quat::euler(pitch, yaw, q.z);
  }
  allowDir = true;
  roaming_ = 0;
}

engine::Routine SharkAI::attack() {
  canattack = false;
  if (animator) animator->play("Attack", 0.0f);
  // The damage lands as the bite starts; the wait below is only the cooldown.
  if (hasTarget())
    if (auto body = damageModelOf(player)) body->ApplyDamage(attackDamage, engine::Ref<engine::GameObject>{});
  if (auto audio = getComponent<engine::AudioSource>()) audio->playOneShot(attackSound, 1.0f);
  co_await engine::WaitSeconds{attackDelay};
  canattack = true;
}

engine::Routine SharkAI::JumpRoutine() {
  allowJump = false;
  runSpeed *= 2.0f;
  // Update reads x every frame and blends towards it, which rounds these steps into an arc: nose
  // up for 0.5 s, slightly down for 0.2 s, then steeply down. The body is destroyed about 4.7 s
  // after the leap starts.
  x = -30.0f;
  co_await engine::WaitSeconds{0.5f};
  x = 10.0f;
  co_await engine::WaitSeconds{0.2f};
  x = 30.0f;
  invoke(&SharkAI::DestroyAfterJump, 4.0f);
}

engine::Routine SharkAI::FlinchRoutine() {
  flinching = true;
  co_await engine::WaitSeconds{1.0f};
  flinching = false;
}

void SharkAI::Freeze() {
  if (frozen_) return;
  frozen_ = true;
  if (rb) {
    // A biting body is already kinematic, so the old value is saved; UnFreeze would otherwise let
    // it be pushed in the middle of a bite.
    wasKinematic_ = rb->isKinematic();
    rb->setVelocity({});
    rb->setIsKinematic(true);
  }
  if (animator) {
    animatorSpeed_ = animator->speed;
    animator->speed = 0.0f;
  }
}

void SharkAI::UnFreeze() {
  if (!frozen_) return;
  frozen_ = false;
  if (rb) rb->setIsKinematic(wasKinematic_);
  if (animator) animator->speed = animatorSpeed_;
}

void SharkAI::FreezeAllIn(engine::World& world, bool freeze) {
  for (const auto& s : world.findObjectsOfType<SharkAI>()) {
    if (freeze) s->Freeze();
    else s->UnFreeze();
  }
}

std::string SharkAI::reportState() const {
  // The first match wins, so death hides every other state. "lurking" is a hunter without a
  // target, and "holding" has one at detectRange or farther. The distance is the one update last
  // measured.
  if (reportHp() <= 0.0f) return "dead";
  if (frozen_) return "frozen";
  if (jumpAttack && jumpInProcess) return "leaping";
  if (flinching) return "flinching";
  if (isIdle) return "roaming";
  if (!hasTarget()) return "lurking";
  if (isAttacking || dist < attackDistance) return "attacking";
  if (dist < detectRange) return "chasing";
  return "holding";
}

float SharkAI::reportHp() const {
  auto body = getComponent<DamageManager>();
  // A body without a DamageManager reports 0 and therefore counts as dead in reportState.
  if (!body) return 0.0f;
  return static_cast<float>(std::max(0, body->hp));
}
