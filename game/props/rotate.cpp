/*
 * Turning waits on a flag that a delayed call from onEnable sets.
 */
#include "game/props/rotate.h"

void rotate::onEnable() { invoke(&rotate::rotatestart, 1.0f); }

void rotate::rotatestart() { StartRotate = true; }

void rotate::update() {
  if (StartRotate) go().rotate({0, 0, speed}, engine::Space::Self);
}
