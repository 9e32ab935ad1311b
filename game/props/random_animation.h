#pragma once
// Starts its object's animator on one named state whenever the object is shown: idle crowds,
// flags, working figures.

#include <string>

#include "engine/anim/animator.h"
#include "engine/game_object.h"

class RandomAnimation : public engine::Behaviour {
 public:
  RandomAnimation() = default;
  // The state is needed as it is added: an object already shown plays it at once.
  explicit RandomAnimation(std::string clip) : animClip(std::move(clip)) {}
  RandomAnimation(const RandomAnimation&) = default;

  engine::Ref<engine::Animator> animator;  // found on the object when it is shown
  std::string animClip;                    // the state played

  void onEnable() override;
};
