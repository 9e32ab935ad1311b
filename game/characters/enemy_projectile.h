#pragma once
// The shooting enemy's round: resolves its hit the moment it is made, with one ray of up to 1000
// units along its forward axis. A damage model on what it hits takes 10 (bullet form); a hit
// effect is left at the hit point facing along the surface normal.

#include "engine/game_object.h"

class EnemyProjectile : public engine::Behaviour {
 public:
  EnemyProjectile() = default;
  EnemyProjectile(const EnemyProjectile&) = default;

  int damage = 10;
  float range = 1000.0f;  // units
  engine::Ref<engine::GameObject> bodyHitEffect;    // template, for a hit on the player
  engine::Ref<engine::GameObject> groundHitEffect;  // template, for anything else
  // Set by the shooter before the copy's first frame: the ray is cast from the copy's position.
  engine::Ref<engine::GameObject> shooter;

  void start() override;
};
