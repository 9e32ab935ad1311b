#pragma once
// A hit zone of a predator (head, body): unlike a human zone it applies the bullet's damage itself
// when a bullet's ray path crosses it, scaled by the zone's multiplier, and makes a creature that
// survives the hit flinch.

#include "engine/ref.h"
#include "kit/hit_receiver.h"

class DamageManager;

class SharkHitBody : public kit::HitReceiver {
 public:
  SharkHitBody() = default;
  SharkHitBody(const SharkHitBody&) = default;

  // Zone code of the predator zone; not used by the damage call.
  int Suffix = 0;
  // Multiplies the bullet's damage; only the whole part of the product counts.
  float DamageMult = 1.0f;
  // Unset: the one on this zone's own object, found before the first frame.
  engine::Ref<DamageManager> damageManage;

  void start() override;
  void OnHit(const engine::RaycastHit& hit, engine::Behaviour& bullet) override;
  void OnHit(engine::GameObject& transform, engine::Behaviour& bullet) override;

  // The damage a bullet of `bulletDamage` deals here.
  int DamageFor(int bulletDamage) const;
};
