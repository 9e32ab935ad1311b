#pragma once
// A list of listeners called in the order they were added: UI clicks, slider changes, game events.
// Listeners are plain callables; one that captures a behaviour should check the behaviour is alive
// (bind through `listen`, which does that for you).

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object.h"

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
 public:
  ListenerId add(std::function<void(Args...)> fn) {
    listeners_.push_back({next_, std::move(fn)});
    return next_++;
  }
  // Calls `fn` only while `owner` has not been destroyed.
  template <class O>
  ListenerId listen(const std::shared_ptr<O>& owner, std::function<void(Args...)> fn) {
    std::weak_ptr<O> weak = owner;
    return add([weak, fn = std::move(fn)](Args... args) {
      auto o = weak.lock();
      if (o && !o->destroyed()) fn(args...);
    });
  }
  void remove(ListenerId id) { std::erase_if(listeners_, [id](const auto& l) { return l.first == id; }); }
  void clear() { listeners_.clear(); }
  std::size_t size() const { return listeners_.size(); }
  bool empty() const { return listeners_.empty(); }

  void invoke(Args... args) const {
    // A copy, so that listeners may add or remove listeners while being called.
    auto copy = listeners_;
    for (auto& [id, fn] : copy)
      if (fn) fn(args...);
  }

 private:
  std::vector<std::pair<ListenerId, std::function<void(Args...)>>> listeners_;
  ListenerId next_ = 1;
};

}  // namespace engine
