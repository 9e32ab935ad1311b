#pragma once
// The gameplay scene's event hub: carries the civilian-killed event from the damage path to the
// controller and to whatever the scene wires to it. Must be created before the controller's first
// frame, when the controller subscribes.

#include "engine/behaviour.h"
#include "engine/event.h"
#include "engine/ref.h"

class EventManager : public engine::Behaviour {
 public:
  static inline engine::Ref<EventManager> instance;

  // Raised once per civilian death; handlers take no arguments.
  engine::Event<> CivilianKilled;

  void awake() override;
};
