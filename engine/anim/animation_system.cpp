#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/prefetch.h"
#include "engine/ui/presentation.h"

namespace engine {

AnimationSystem& AnimationSystem::of(World& world) {
  if (auto* s = world.system<AnimationSystem>()) return *s;
  installPresentationSystems(world);
  return *world.system<AnimationSystem>();
}

template <class T>
void AnimationSystem::trackOnce(std::vector<Tracked<T>>& list, const std::shared_ptr<T>& item) {
  for (const auto& t : list)
    if (t.component == item.get() && !t.handle.expired()) return;
  list.push_back({item.get(), item});
}

// Advances the components by index: listeners may enable new ones, which are appended and move
// from the next frame on. A component is destroyed only at the end of a frame, so one that is
// alive here stays so while it advances.
template <class T>
void AnimationSystem::advanceAll(std::vector<Tracked<T>>& list, float scaled, float unscaled) {
  const std::size_t n = list.size();
  bool expired = false;
  for (std::size_t i = 0; i < n; ++i) {
    // The component a few places ahead, with the handle's count block just before it, and half
    // as far ahead the object it belongs to.
    if (i + kPrefetchAhead < n) {
      const T* ahead = list[i + kPrefetchAhead].component;
      prefetchBytes(reinterpret_cast<const char*>(ahead) - 16, sizeof(T) + 16);
    }
    if (i + kPrefetchAhead / 2 < n) {
      const Tracked<T>& near = list[i + kPrefetchAhead / 2];  // may be gone: then it is skipped
      if (!near.handle.expired())
        if (const GameObject* o = near.component->ownerAddress()) o->prefetchFrameFields();
    }
    const Tracked<T>& t = list[i];
    if (t.handle.expired() || t.component->destroyed()) {
      expired = true;
      continue;
    }
    T* c = t.component;
    if (!c->isActiveAndEnabled()) continue;
    if constexpr (std::is_same_v<T, Animator>)
      c->advance(c->updateMode == Animator::UpdateMode::UnscaledTime ? unscaled : scaled);
    else
      c->advance(scaled);
  }
  if (expired)
    std::erase_if(list, [](const Tracked<T>& t) { return t.handle.expired() || t.component->destroyed(); });
}

void AnimationSystem::track(const std::shared_ptr<Animator>& a) { trackOnce(animators_, a); }
void AnimationSystem::track(const std::shared_ptr<ClipPlayer>& p) { trackOnce(players_, p); }

void AnimationSystem::frameUpdate(float dt) {
  const float unscaled = world_->time().unscaledDeltaTime;
  advanceAll(animators_, dt, unscaled);
  advanceAll(players_, dt, unscaled);
}

}  // namespace engine
