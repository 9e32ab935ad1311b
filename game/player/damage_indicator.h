#pragma once
// The four hit-direction markers around the screen. A blow shows the marker of its direction;
// hiding it again is the marker's own business (a timed auto-hide on the marker).

#include "engine/game_object.h"

class DamageIndicator : public engine::Behaviour {
 public:
  static inline engine::Ref<DamageIndicator> instance;

  engine::Ref<engine::GameObject> frontHit;  // 1
  engine::Ref<engine::GameObject> backHit;   // 2
  engine::Ref<engine::GameObject> rightHit;  // 3
  engine::Ref<engine::GameObject> leftHit;   // 4

  void start() override { instance = self<DamageIndicator>(); }
  // 1 front, 2 back, 3 right, 4 left; any other code shows nothing.
  void ShowDamageDirection(int dir);
};
