#pragma once
// A buried mine: the first body tagged "Enemy" that walks into it is blown up with it (destroyed
// outright, not reported as a kill), and from then on no walker spawner makes walkers this run.

#include "engine/game_object.h"

class MineController : public engine::Behaviour {
 public:
  MineController() = default;
  MineController(const MineController&) = default;

  engine::Ref<engine::GameObject> explosion;  // the blast's template

  void onTriggerEnter(engine::Collider& other) override;
};
