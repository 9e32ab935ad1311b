#include "game/characters/idletorun.h"

#include "engine/anim/animator.h"
#include "engine/world.h"
#include "game/characters/mover_steps.h"
#include "game/core/game_play.h"

void idletorun::start() { target = world().findWithTag("target"); }

void idletorun::update() {
  auto gp = GamePlay::instance;
  if (!gp || !gp->FirstFire) {
    invoke(&idletorun::walk, 15.0f);
    return;
  }
  if (auto a = getComponent<engine::Animator>()) {
    a->setBool("Iswalk", false);
    a->setBool("IsRun", true);
  }
  if (target) movers::stepTowards(go(), target->position(), speed * world().time().deltaTime);
}

void idletorun::walk() {
  if (auto a = getComponent<engine::Animator>()) a->setBool("Iswalk", true);
  if (target) movers::stepTowards(go(), target->position(), walkspeed * world().time().deltaTime);
}
