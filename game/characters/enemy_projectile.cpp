#include "game/characters/enemy_projectile.h"

#include "engine/physics/physics.h"
#include "engine/world.h"
#include "game/combat/damage_manager.h"

void EnemyProjectile::start() {
  auto& w = world();
  const engine::Vec3 from = go().position();
  const engine::Vec3 dir = go().forward();
  auto& physics = engine::PhysicsWorld::of(w);
  // The shooter's own zones are skipped: a round leaves the muzzle through its own arm.
  std::optional<engine::RaycastHit> hit;
  for (const auto& h : physics.raycastAll(from, dir, range)) {
    if (!h.collider) continue;
    auto o = h.collider->gameObject();
    if (shooter && (o.get() == shooter.get() || o->isChildOf(*shooter))) continue;
    if (!hit || h.distance < hit->distance) hit = h;
  }
  if (hit) {
    auto o = hit->collider->gameObject();
    auto damageModel = o->getComponent<DamageManager>();
    if (!damageModel) damageModel = o->getComponentInParent<DamageManager>();
    if (damageModel) {
      auto rb = getComponent<engine::Rigidbody>();
      damageModel->ApplyDamage(damage, rb ? rb->velocity() : dir, engine::Ref<engine::GameObject>{}, hit->distance);
      // The bullet form carries no attacker; the player still sees where the round came from.
      if (damageModel->go().compareTag("Player")) {
        damageModel->ApplyDamage(0, shooter);
      }
    }
    const bool onPlayer = o->compareTag("Player") || (damageModel && damageModel->go().compareTag("Player"));
    if (auto effect = onPlayer ? bodyHitEffect : groundHitEffect) {
      auto fx = w.instantiate(effect, hit->point, engine::Quat::lookRotation(hit->normal));
      w.destroy(fx, 2.0f);
    }
  }
  w.destroy(go());
}

