#pragma once
// The shop's choice of rifle. The shop screen (browsing, buying, upgrades) comes with the shop; this
// is the hand-over: the last shop behaviour created stays in `instance`, and its `PlayerID` is
// what the gameplay scene arms the player with, after the shop's scene is unloaded.

#include "engine/behaviour.h"
#include "engine/ref.h"

class VehicleSelection : public engine::Behaviour {
 public:
  // The shop behaviour created last; fields readable after its scene is unloaded.
  static inline engine::Ref<VehicleSelection> instance;

  // Rifle index shown in the shop, 0 to 4; the scene's value when the shop opens.
  int PlayerID = 0;

  void awake() override;

  // `PlayerID` of `instance`, alive or not; -1 (no choice) when no shop was opened in this run.
  static int Selected();
};
