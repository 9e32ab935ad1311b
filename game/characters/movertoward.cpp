#include "game/characters/movertoward.h"

#include "engine/world.h"
#include "game/characters/mover_steps.h"

void movertoward::start() { target = world().findWithTag("target"); }

void movertoward::update() {
  if (target) movers::stepTowards(go(), target->position(), speed * world().time().deltaTime);
}
