#pragma once
// Turns a calm civilian into a fleeing one after the player's first shot: by navigation to its goal
// when it has an agent (its calm route walk stops), else by running its route at 2 units a second.

#include "engine/game_object.h"
#include "game/characters/nav_controller.h"
#include "game/characters/patrol_behavior.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"


class CivilianController : public engine::Behaviour {
 public:
  CivilianController() = default;
  CivilianController(const CivilianController&) = default;

  engine::Ref<engine::Animator> animator;
  float AnimSpeed = 2.0f;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<NavController> navController;
  engine::Ref<PatrolBehavior> patrolBehavior;
  bool isRun = false;

  void start() override;
  void update() override;
  bool fleeing() const { return fleeing_; }

 private:
  bool fleeing_ = false;
};
