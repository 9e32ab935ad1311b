#pragma once
// The enabled behaviours of one kind in a world (enabled and active in hierarchy), kept up to date
// by the behaviours' own enable and disable hooks, so that a per-frame pass such as the renderer's
// visits its cameras and meshes without searching every behaviour. An entry stays valid until its
// behaviour's disable hook, which always runs before the behaviour is removed.

#include <cstdint>
#include <vector>

namespace engine {

class EnabledRegistryBase {
 public:
  virtual ~EnabledRegistryBase() = default;
};

template <class T>
class EnabledRegistry final : public EnabledRegistryBase {
 public:
  // In the order they were enabled.
  const std::vector<T*>& items() const { return items_; }
  // Changes whenever an entry comes or goes, for callers that keep something derived from the list.
  std::uint64_t revision() const { return revision_; }

  void add(T& b) {
    items_.push_back(&b);
    ++revision_;
  }
  void remove(T& b) {
    std::erase(items_, &b);
    ++revision_;
  }

 private:
  std::vector<T*> items_;
  std::uint64_t revision_ = 0;
};

}  // namespace engine
