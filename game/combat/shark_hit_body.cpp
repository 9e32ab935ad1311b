/*
 * Applies a bullet's ray hit through the four-argument ApplyDamage, which lowers health at once,
 * and passes the same push to a surviving creature's Flinch. The object overload gives only sound
 * and effects.
 */
#include "game/combat/shark_hit_body.h"

#include <cmath>

#include "engine/world.h"
#include "game/characters/shark_ai.h"
#include "game/combat/damage_manager.h"
#include "game/player/as_bullet.h"

void SharkHitBody::start() {
  if (!damageManage) damageManage = getComponent<DamageManager>();
}

int SharkHitBody::DamageFor(int bulletDamage) const {
  // 30 at 1.25 is 37.5 and deals 37.
  return static_cast<int>(std::floor(DamageMult * static_cast<float>(bulletDamage)));
}

void SharkHitBody::OnHit(const engine::RaycastHit& hit, engine::Behaviour& bullet) {
  auto* b = dynamic_cast<AS_Bullet*>(&bullet);
  if (b && damageManage) {
    const float d = engine::distance(b->pointShoot, hit.point);
    const engine::Vec3 push = b->go().forward() * static_cast<float>(b->HitForce);
    // The answer is also true for a body that was dead before this hit, so a corpse does not
    // flinch.
    const bool dead = damageManage->ApplyDamage(DamageFor(b->Damage), push, gameObject(), d);
    // A creature that lives through the hit jerks back and, if it had no prey yet, finds one.
    if (!dead)
      if (auto creature = damageManage->getComponent<SharkAI>()) creature->Flinch(push, gameObject());
  }
  playHitSound(hit.point);
  showHitEffects(hit.point, hit.normal);
}

void SharkHitBody::OnHit(engine::GameObject& transform, engine::Behaviour&) {
  playHitSound(transform.position());
  showHitEffects(transform.position(), -transform.forward());
}
