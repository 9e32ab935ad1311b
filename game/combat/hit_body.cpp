/*
 * Answers bullets that strike a zone: a ray hit reports scaled damage, push and shot distance
 * through the five-argument ApplyDamage, which in DamageManager itself changes no health, and both
 * kinds of hit end with sound and effects.
 */
#include "game/combat/hit_body.h"

#include <cmath>

#include "engine/world.h"
#include "game/combat/damage_manager.h"
#include "game/player/as_bullet.h"

void Hit_Body::start() { Prepare(); }

void Hit_Body::Prepare() {
  if (!damageManage) {
    if (auto root = go().root()) damageManage = root->getComponentInChildren<DamageManager>(true);
  }
  if (hitPoint == "Head") DamageMult = 10.0f;
}

void Hit_Body::OnHit(const engine::RaycastHit& hit, engine::Behaviour& bullet) {
  if (auto* b = dynamic_cast<AS_Bullet*>(&bullet); b && damageManage) {
    // The cast drops the fraction: 25 at 1.5 is 37.5 and counts as 37.
    const int damage = static_cast<int>(DamageMult * static_cast<float>(b->Damage));
    const engine::Vec3 push = b->go().forward() * static_cast<float>(b->HitForce);
    damageManage->ApplyDamage(damage, push, gameObject(), engine::distance(b->pointShoot, hit.point), suffix);
  }
  playHitSound(hit.point);
  showHitEffects(hit.point, hit.normal);
}

void Hit_Body::OnHit(engine::GameObject& transform, engine::Behaviour&) {
  playHitSound(transform.position());
  showHitEffects(transform.position(), -transform.forward());
}
