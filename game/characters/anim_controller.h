#pragma once
// Sees a hurdle ahead: a 5-unit ray from the eye point; a hit sets "hardleDetect" for 5 seconds
// after the last frame that saw something.

#include "engine/game_object.h"
#include "engine/anim/animator.h"
#include "engine/physics/physics.h"


class AnimController : public engine::Behaviour {
 public:
  AnimController() = default;
  AnimController(const AnimController&) = default;

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> seePoint;
  engine::LayerMask mask = engine::kAllLayers;

  void update() override;
  void AnimSetBool();
};
