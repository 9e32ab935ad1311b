#pragma once
// A hit zone of a body: a "Flesh" collider that names the zone, its bonus points and its damage
// multiplier, and points at the body's DamageManager. Bullets read it to decide a shot.

#include <string>

#include "engine/ref.h"
#include "kit/hit_receiver.h"

class DamageManager;

class Hit_Body : public kit::HitReceiver {
 public:
  Hit_Body() = default;
  Hit_Body(const Hit_Body&) = default;

  // The zone's name, shown in the score pop-up; "Head" forces the multiplier to 10.
  std::string hitPoint = "Body";
  int bonusPoint = 1;
  // Multiplies the bullet's damage; only its whole part counts.
  float DamageMult = 1.0f;
  // Unset: the first DamageManager on the zone's root object or below it.
  engine::Ref<DamageManager> damageManage;

  void start() override;
  void OnHit(const engine::RaycastHit& hit, engine::Behaviour& bullet) override;
  void OnHit(engine::GameObject& transform, engine::Behaviour& bullet) override;

  // Resolves damageManage and the head multiplier now (also done before the first frame).
  void Prepare();
};
