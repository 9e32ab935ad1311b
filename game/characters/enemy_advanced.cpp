#include "game/characters/enemy_advanced.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "game/characters/enemy_projectile.h"
#include "game/combat/damage_manager.h"
#include "game/core/game_play.h"

namespace {

// The objects with one tag, gathered again only when the world's objects or tags changed (every
// shooter looks for its target every frame; walking the whole scene for each would cost the most).
// Activity is checked where the list is read. Refilled in place: it allocates only while it grows.
struct TagCache {
  const engine::World* world = nullptr;
  std::uint64_t revision = 0;
  std::string tag;
  std::vector<engine::Ref<engine::GameObject>> objects;
};

const std::vector<engine::Ref<engine::GameObject>>& objectsTagged(const engine::World& world, const std::string& tag) {
  static std::vector<TagCache> caches;
  TagCache* cache = nullptr;
  for (auto& c : caches)
    if (c.tag == tag) cache = &c;
  if (!cache) {
    caches.push_back({});
    cache = &caches.back();
    cache->tag = tag;
  }
  if (cache->world == &world && cache->revision == world.tagRevision()) return cache->objects;
  cache->world = &world;
  cache->revision = world.tagRevision();
  cache->objects.clear();
  for (const auto& o : world.objects())
    if (!o->destroyed() && o->tag() == tag) cache->objects.emplace_back(o);
  return cache->objects;
}

}  // namespace

void EnemyAdvanced::start() {
  NavAgent = getComponent<engine::NavMeshAgent>();
  Audio = getComponent<engine::AudioSource>();
  characterController = getComponent<engine::CharacterController>();
  if (!animator) animator = getComponent<engine::Animator>();
}

void EnemyAdvanced::findTarget() {
  auto gp = GamePlay::instance;
  const bool fired = gp && gp->FirstFire;
  for (const auto& tag : TargetTag)
    for (const auto& o : objectsTagged(world(), tag)) {
      if (!o || !o->activeInHierarchy()) continue;
      if (((o->position() - go().position()).length() < DetectDistance || Rush) && fired) Target = o;
    }
}

void EnemyAdvanced::blend(engine::Vec3 towards, float dt) {
  const engine::Vec3 d = towards - go().position();
  if (d.length() < engine::kEpsilon) return;
  moveDirection = engine::lerp(moveDirection, d.normalized(), std::min(1.0f, dt * Slip));
}

void EnemyAdvanced::update() {
  auto& w = world();
  const float dt = w.time().deltaTime;
  // An agent holds the body on the walkable surface, and the fall speed moves only a body without
  // one: the ground ray is needed only then.
  isGrounded = NavAgent && NavAgent->enabled() && NavAgent->isOnNavMesh() ? true : GroundChecking();
  const engine::Vec3 here = go().position();
  targetPosition.y = here.y;
  if (const engine::Vec3 d = targetPosition - here; d.length() > engine::kEpsilon)
    go().setRotation(engine::lerp(go().rotation(), engine::Quat::lookRotation(d.normalized()), std::min(1.0f, dt * 5.0f)));

  const bool hasTarget = Target && Target->activeInHierarchy();
  firing_ = false;
  if (!hasTarget) {
    Target = {};
    if (canmove) {
      if (timethink <= 0.0f) {
        if (!POS.empty()) {
          index = w.random().range(0, static_cast<int>(POS.size()));
          if (const auto* point = POS.present(static_cast<std::size_t>(index))) targetPosition = point->position();
        }
        timethink = w.random().range(AiDelayMin, AiDelayMax);
        state = w.random().range(0, 2);
      } else {
        timethink -= dt;
      }
      if (state == 1) {
        movePosition = here;
        moveDirection = {};
      } else {
        movePosition = targetPosition;
        blend(targetPosition, dt);
      }
      if (animator) animator->setInteger("State", 0);
      findTarget();
    }
  } else {
    const float D = (Target->position() - here).length();
    if (animator) animator->setInteger("State", 1);
    if (D <= AttackDistance) {
      firing_ = true;
      targetPosition = Target->position();
      const int R = w.random().range(0, 99);
      if (ShootRate * 100.0f > static_cast<float>(R) && w.time().time > shoottemp + ShootDelay) {
        if (animator) animator->setTrigger("Shoot");
        engine::Vec3 scatter{w.random().range(-ShootSpread, ShootSpread), w.random().range(-ShootSpread, ShootSpread),
                             w.random().range(-ShootSpread, ShootSpread)};
        scatter = scatter / 100.0f;
        const engine::Vec3 origin = MuzzlePoint ? MuzzlePoint->position() : here + engine::Vec3{0, 1, 0};
        // Aimed 1 unit low from the feet, the round leaves a muzzle about 1 unit up level with the
        // target's origin. A target with a collider is aimed at its middle, from the muzzle
        // itself: a target standing on its origin would otherwise be shot at its feet.
        engine::Vec3 direction = (Target->position() + scatter - engine::Vec3{0, 1, 0} - here).normalized();
        if (auto body = Target->getComponent<engine::Collider>())
          direction = (body->bounds().center + scatter - origin).normalized();
        shootTarget(origin, direction);
        movePosition = here;
        moveDirection = {};
        shoottemp = w.time().time;
      }
    } else if (D <= MoveToDistance || Rush) {
      targetPosition = Target->position();
      movePosition = Target->position();
      blend(Target->position(), dt);
    }
    if (D > DetectDistance && !Rush) Target = {};
  }
  if (!isGrounded) fallvelocity += GravityMult * -90.0f * dt;
  moveDirection.y = fallvelocity;
  float moveVelocity = moveDirection.length();
  if (NavAgent && NavAgent->enabled()) {
    // A new path only when the wanted point has moved: planning every frame costs the same walk.
    if ((NavAgent->destination() - movePosition).length() > 0.5f) NavAgent->setDestination(movePosition);
    moveVelocity = NavAgent->velocity().length();
  } else if (characterController) {
    characterController->move(moveDirection * (Speed * dt));
  }
  if (animator) {
    animator->setFloat("MoveVelocity", moveVelocity);
    // The shared human animator reads "movementX": stand, walk or run by the speed.
    animator->setFloat("movementX", moveVelocity > 2.5f ? 2.0f : moveVelocity > 0.3f ? 1.0f : 0.0f);
  }
}

void EnemyAdvanced::shootTarget(engine::Vec3 position, engine::Vec3 direction) {
  auto& w = world();
  shots_ += 1;
  if (Projectile) {
    auto copy = w.instantiate(Projectile, position, go().rotation());
    if (copy) {
      copy->setRotation(engine::Quat::lookRotation(direction));
      if (auto round = copy->getComponent<EnemyProjectile>()) round->shooter = gameObject();
      if (auto rb = copy->getComponent<engine::Rigidbody>()) rb->addForce(direction * ShootForce, engine::ForceMode::Impulse);
      w.destroy(copy, 3.0f);
    }
    if (Audio && !SoundShoot.empty()) Audio->playOneShot(SoundShoot);
  }
  if (ShootFX) {
    auto fx = w.instantiate(ShootFX, position, engine::Quat{});
    if (fx) {
      fx->setRotation(engine::Quat::lookRotation(direction));
      w.destroy(fx, 2.0f);
    }
  }
}

void EnemyAdvanced::Freeze() {
  if (frozen_) return;
  frozen_ = true;
  if (NavAgent) NavAgent->isStopped = true;
  if (animator) animator->setEnabled(false);
  setEnabled(false);
}

void EnemyAdvanced::UnFreeze() {
  if (!frozen_) return;
  frozen_ = false;
  if (NavAgent) NavAgent->isStopped = false;
  if (animator) animator->setEnabled(true);
  setEnabled(true);
}

float EnemyAdvanced::reportHp() const {
  auto damage = getComponent<DamageManager>();
  return damage ? static_cast<float>(std::max(0, damage->hp)) : 0.0f;
}

int EnemyAdvanced::reportMovementX() const {
  return animator ? static_cast<int>(animator->getFloat("movementX")) : 0;
}

std::string EnemyAdvanced::reportState() const {
  if (!go().activeInHierarchy() || reportHp() <= 0.0f) return "dead";
  if (Target && Target->activeInHierarchy()) {
    const float D = (Target->position() - go().position()).length();
    if (D <= AttackDistance) return "attacking";
    if (D <= MoveToDistance || Rush) return "chasing";
    return "holding";
  }
  if (!canmove) return "standing";
  return state == 1 ? "standing" : "patrolling";
}
