#pragma once
// Follows a goal on the navigation mesh: re-aims its agent whenever the goal has moved more than a
// unit. Touching a trigger tagged "drop" activates that trigger's first child.

#include "engine/game_object.h"
#include "engine/nav/nav_mesh_agent.h"


class NavController : public engine::Behaviour {
 public:
  NavController() = default;
  NavController(const NavController&) = default;

  engine::Ref<engine::GameObject> target;
  engine::Vec3 destination;
  engine::Ref<engine::NavMeshAgent> agent;

  void onEnable() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
};
