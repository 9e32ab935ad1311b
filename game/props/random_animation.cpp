/*
 * Looks the animator up afresh at each enable; an empty clip name plays nothing.
 */
#include "game/props/random_animation.h"

void RandomAnimation::onEnable() {
  animator = getComponent<engine::Animator>();
  if (animator && !animClip.empty()) animator->play(animClip);
}
