/*
 * Moves a character to its target by delayed walking steps until FirstFire is set, then by a
 * running step each frame. The report stores no state of its own but works it out from position,
 * FirstFire and the clock.
 */
#include "game/characters/idletorun.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/world.h"
#include "game/characters/mover_steps.h"
#include "game/combat/damage_manager.h"
#include "game/core/game_play.h"

void idletorun::start() {
  if (!target) target = world().findWithTag("target");
  firstFrame_ = world().time().time;
}

void idletorun::update() {
  auto gp = GamePlay::instance;
  if (!gp || !gp->FirstFire) {
    // Each frame schedules one step for 15 seconds later, so the walk begins after that delay and
    // goes on step by step.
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

namespace {
// A missing target counts as arrived, and height is ignored.
bool arrived(const engine::GameObject& o, const engine::Ref<engine::GameObject>& target) {
  if (!target) return true;
  const engine::Vec3 d = target->position() - o.position();
  return std::hypot(d.x, d.z) < 0.05f;
}
}  // namespace

std::string idletorun::reportState() const {
  if (!go().activeInHierarchy()) return "dead";
  if (arrived(go(), target)) return "arrived";
  auto gp = GamePlay::instance;
  if (gp && gp->FirstFire) return "running";
  // firstFrame_ is negative until start has run, which reads as "idle". A first frame at 4 seconds
  // gives "walking" from 19.
  return firstFrame_ >= 0.0 && world().time().time - firstFrame_ >= 15.0 ? "walking" : "idle";
}

int idletorun::reportMovementX() const {
  const std::string s = reportState();
  return s == "running" ? 2 : s == "walking" ? 1 : 0;
}

float idletorun::reportHp() const {
  auto damage = getComponent<DamageManager>();
  return damage ? static_cast<float>(std::max(0, damage->hp)) : 0.0f;
}
