#pragma once
// The rifle the gameplay scene arms the player with: a Gun whose shot, bolt and reload are played
// by an animator through the triggers "Shoot", "Bolt" and "Reload", and which shows the scope model
// of the zoom upgrades bought for it.

#include "engine/anim/animator.h"
#include "game/player/gun.h"

class AnimatedGun : public Gun {
 public:
  AnimatedGun() = default;
  AnimatedGun(const AnimatedGun&) = default;

  // Fetched from the rifle's own object when not set.
  engine::Ref<engine::Animator> animator;

  void start() override;

  void UpdateGun() override;
  void ShootAnimation() override;
  // Shows the scope model at the rifle's zoom upgrade count in the live save record and hides the
  // others. A count beyond the list shows the last model.
  void UpdateScope();
};
