#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/ui/presentation.h"

namespace engine {

AnimationSystem& AnimationSystem::of(World& world) {
  if (auto* s = world.system<AnimationSystem>()) return *s;
  installPresentationSystems(world);
  return *world.system<AnimationSystem>();
}

namespace {

template <class T>
void trackOnce(std::vector<std::weak_ptr<T>>& list, const std::shared_ptr<T>& item) {
  for (const auto& w : list)
    if (w.lock() == item) return;
  list.push_back(item);
}

// Advances the components by index: listeners may enable new ones, which are appended and move
// from the next frame on.
template <class T>
void advanceAll(std::vector<std::weak_ptr<T>>& list, float scaled, float unscaled) {
  const std::size_t n = list.size();
  bool expired = false;
  for (std::size_t i = 0; i < n; ++i) {
    auto c = list[i].lock();
    if (!c || c->destroyed()) {
      expired = true;
      continue;
    }
    if (!c->isActiveAndEnabled()) continue;
    if constexpr (std::is_same_v<T, Animator>)
      c->advance(c->updateMode == Animator::UpdateMode::UnscaledTime ? unscaled : scaled);
    else
      c->advance(scaled);
  }
  if (expired)
    std::erase_if(list, [](const std::weak_ptr<T>& w) {
      auto c = w.lock();
      return !c || c->destroyed();
    });
}

}  // namespace

void AnimationSystem::track(const std::shared_ptr<Animator>& a) { trackOnce(animators_, a); }
void AnimationSystem::track(const std::shared_ptr<ClipPlayer>& p) { trackOnce(players_, p); }

void AnimationSystem::frameUpdate(float dt) {
  const float unscaled = world_->time().unscaledDeltaTime;
  advanceAll(animators_, dt, unscaled);
  advanceAll(players_, dt, unscaled);
}

}  // namespace engine
