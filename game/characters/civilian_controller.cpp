/*
 * Waits for GamePlay's FirstFire, then reapplies the fleeing setup every frame to the agent, the
 * patrol route or both, whichever are set.
 */
#include "game/characters/civilian_controller.h"

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/characters/nav_controller.h"
#include "game/characters/patrol_behavior.h"
#include "game/core/game_play.h"

void CivilianController::start() {
  if (isRun && animator) animator->speed = AnimSpeed;
}

void CivilianController::update() {
  auto gp = GamePlay::instance;
  if (!gp || !gp->FirstFire) return;
  // Nothing in this class clears the flag, so fleeing() stays true from here on.
  fleeing_ = true;
  if (agent) {
    agent->setEnabled(true);
    if (navController) navController->setEnabled(true);
    // A civilian with somewhere to run stops strolling its route: the agent alone moves it.
    if (auto stroll = getComponent<PatrolBehavior>(); stroll && stroll.get() != patrolBehavior.get() && stroll->enabled())
      stroll->setEnabled(false);
    if (animator) {
      // An agent moving at 0.3 or slower counts as standing, so it does not run on the spot.
      animator->setFloat("movementX", agent->velocity().length() > 0.3f ? 2.0f : 0.0f);
      animator->speed = AnimSpeed;
    }
  }
  if (patrolBehavior) {
    patrolBehavior->patrolWalkSpeed = 2.0f;
    if (animator) {
      animator->setBool("IsRun", true);
      animator->speed = AnimSpeed;
    }
  }
}
