/*
 * Turns the object to face its target's position, if one is set.
 */
#include "game/props/camera_look_at.h"

void CameraLookAt::update() {
  if (target) go().lookAt(target->position());
}
