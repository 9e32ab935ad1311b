/*
 * Keeps a navigation agent aimed at a goal that may move, and reacts to "drop" triggers.
 */
#include "game/characters/nav_controller.h"

#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"

void NavController::onEnable() {
  agent = getComponent<engine::NavMeshAgent>();
  if (agent) destination = agent->destination();
}

void NavController::update() {
  agent = getComponent<engine::NavMeshAgent>();
  if (!agent) return;
  agent->setEnabled(true);
  destination = agent->destination();
  // Measured from the agent's own destination: a goal 0.8 units away from it is left alone, one
  // 1.2 away is set anew.
  if (target && (destination - target->position()).length() > 1.0f) {
    destination = target->position();
    agent->setDestination(destination);
  }
}

void NavController::onTriggerEnter(engine::Collider& other) {
  auto o = other.gameObject();
  if (!o->compareTag("drop")) return;
  if (auto first = o->child(0)) first->setActive(true);
}
