/*
 * Maps a blow's direction code to one marker and switches it on; an unset marker is skipped.
 */
#include "game/player/damage_indicator.h"

void DamageIndicator::ShowDamageDirection(int dir) {
  engine::Ref<engine::GameObject> marker;
  switch (dir) {
    case 1: marker = frontHit; break;
    case 2: marker = backHit; break;
    case 3: marker = rightHit; break;
    case 4: marker = leftHit; break;
    default: return;
  }
  if (marker) marker->setActive(true);
}
