#pragma once
// Advances every enabled Animator and ClipPlayer of the world once per frame.

#include <memory>
#include <vector>

#include "engine/world.h"

namespace engine {

class Animator;
class ClipPlayer;

class AnimationSystem : public WorldSystem {
 public:
  explicit AnimationSystem(World& world) : world_(&world) {}
  // The world's animation system, installed on first use (with the other presentation systems).
  static AnimationSystem& of(World& world);

  void frameUpdate(float dt) override;

  // Called by the components when they are enabled; the system forgets destroyed ones itself.
  void track(const std::shared_ptr<Animator>& animator);
  void track(const std::shared_ptr<ClipPlayer>& player);

 private:
  World* world_;
  std::vector<std::weak_ptr<Animator>> animators_;
  std::vector<std::weak_ptr<ClipPlayer>> players_;
};

}  // namespace engine
