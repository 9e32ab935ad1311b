#pragma once
// How people move on screen: the shared animator controller of human bodies (stand, walk, run and
// flinch chosen by "movementX", an "attack" state played by name) and the pose behaviour that
// swings a body's limbs by the animator's state; and the low-poly shapes of their parts.

#include <algorithm>
#include <memory>

#include "engine/anim/animator.h"

#include "engine/anim/animator_controller.h"
#include "engine/game_object.h"
#include "engine/render/mesh.h"

namespace content {

// One controller for every human body: states "Stand", "Walk", "Run", "Flinch", "attack", with
// the parameters the characters set ("movementX", "move", "IsRun", "Iswalk", "State", "Shoot",
// "MoveVelocity", "hardleDetect").
engine::AnimatorControllerPtr humanAnimatorController();

// A lathed, flat-shaded shape in the unit box (x, z in [-0.5, 0.5], y in [-0.5, 0.5]): 0 torso,
// 1 upper limb, 2 lower limb, 3 head, 4 hips.
std::shared_ptr<const engine::Mesh> humanPartMesh(int shape);

// Poses the limbs of the body it sits on (parts named UpperArm_L ... LowerLeg_R, Torso, Head)
// from the state and time of the body's animator, after all frame hooks.
class HumanPose : public engine::Behaviour {
 public:
  HumanPose() = default;
  // A copy finds its own body's parts: the cached ones belong to the original.
  HumanPose(const HumanPose& other) : engine::Behaviour(other) { std::copy(other.weight_, other.weight_ + 4, weight_); }
  void lateUpdate() override;

 private:
  // Torso, Head, then upper and lower part of each limb, looked up by name once and again only
  // when the part found before is gone.
  static constexpr int kParts = 10;
  engine::GameObject* part(int i);

  float weight_[4] = {1, 0, 0, 0};  // blend of stand, walk, run, flinch
  engine::Ref<engine::GameObject> parts_[kParts];
  engine::Ref<engine::Animator> animator_;
};

}  // namespace content
