/*
 * Both objects are raised on the key before the effect is tested, so the test sees the effect just
 * started.
 */
#include "game/props/play_anim_on_key_up.h"

#include "engine/world.h"

void PlayAnimOnKeyUp::update() {
  if (world().input().getKeyUp("Space") && mainProjectile) {
    mainProjectile->setActive(true);
    if (mainParticleSystem) mainParticleSystem->setActive(true);
  }
  const bool alive = mainParticleSystem && mainParticleSystem->activeInHierarchy();
  if (!alive && mainProjectile) mainProjectile->setActive(false);
}
