/*
 * Takes one step towards the target each frame and reports progress from the distance left.
 */
#include "game/characters/movertoward.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"
#include "game/combat/damage_manager.h"
#include "game/characters/mover_steps.h"

void movertoward::start() {
  if (!target) target = world().findWithTag("target");
}

void movertoward::update() {
  if (target) movers::stepTowards(go(), target->position(), speed * world().time().deltaTime);
}

std::string movertoward::reportState() const {
  if (!go().activeInHierarchy()) return "dead";
  if (!target) return "standing";
  const engine::Vec3 d = target->position() - go().position();
  // Height is left out, so a target straight overhead counts as "arrived", as does one within 0.05
  // units on the ground plane.
  return std::hypot(d.x, d.z) < 0.05f ? "arrived" : "moving";
}

float movertoward::reportHp() const {
  auto damage = getComponent<DamageManager>();
  return damage ? static_cast<float>(std::max(0, damage->hp)) : 0.0f;
}
