#pragma once
// The legs, tail and jaw of a low-poly creature: legs swing with the distance the body covers,
// the tail sways, and the jaw opens while the animator plays "Attack". Stands still while the
// animator is stopped (a frozen creature).

#include "engine/anim/animator.h"
#include "engine/game_object.h"

namespace content {

class CreatureGait : public engine::Behaviour {
 public:
  CreatureGait() = default;
  CreatureGait(const CreatureGait&) = default;

  // Pivots at the hips. Bipeds: the two swing opposite; quadrupeds: diagonal pairs together
  // (entries 0 and 3 against 1 and 2).
  engine::RefList<engine::GameObject> legs;
  engine::Ref<engine::GameObject> tail;
  engine::Ref<engine::GameObject> jaw;
  engine::Ref<engine::Animator> animator;
  float stride = 2.0f;   // units covered per full step cycle
  float swing = 30.0f;   // leg swing at a run, degrees
  float jawOpen = 28.0f; // degrees

  void update() override;

 private:
  engine::Vec3 last_;
  bool hasLast_ = false;
  float phase_ = 0.0f;  // radians
  float sway_ = 0.0f;   // radians
  float scale_ = 0.0f;  // the body's size, read once
  engine::Quat jawRest_;
  bool jawRestKnown_ = false;
};

}  // namespace content
