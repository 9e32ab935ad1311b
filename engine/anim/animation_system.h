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
  // A component and its weak handle: the pointer is used while the handle has not expired, which
  // is tested without the atomic count changes of a lock (a frame visits every animator).
  template <class T>
  struct Tracked {
    T* component;
    std::weak_ptr<T> handle;
  };
  template <class T>
  static void trackOnce(std::vector<Tracked<T>>& list, const std::shared_ptr<T>& item);
  template <class T>
  static void advanceAll(std::vector<Tracked<T>>& list, float scaled, float unscaled);

  World* world_;
  std::vector<Tracked<Animator>> animators_;
  std::vector<Tracked<ClipPlayer>> players_;
};

}  // namespace engine
