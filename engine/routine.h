#pragma once
// Step routines: C++20 coroutines owned by a behaviour, resumed by the world once per frame in the
// step-routine phase. They wait scaled seconds, real seconds, one frame, or until a condition holds,
// and end when their object is deactivated or destroyed. Their coroutine frames come from a pool of
// size classes (engine/routine.cpp), so a routine started after the first of its size allocates
// nothing.
//
//   engine::Routine Fade() { for (int i = 0; i < 10; ++i) { alpha -= 0.1f; co_await engine::WaitSeconds{0.1f}; } }
//   startRoutine(Fade());

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
// Storage for coroutine frames: free lists of power-of-two blocks from 64 bytes to 4 KiB, each grown
// by a slab when it runs empty and kept for the program's lifetime; larger frames use the heap.
// Safe from any thread.
void* allocateRoutineFrame(std::size_t bytes);
void freeRoutineFrame(void* frame, std::size_t bytes) noexcept;
}  // namespace detail

enum class WaitKind : std::uint8_t { None, Frame, Scaled, Real, Until };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double seconds = 0.0;  // for Scaled/Real: how long, turned into a deadline when the world sees it
  std::function<bool()> until;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    static void* operator new(std::size_t bytes) { return detail::allocateRoutineFrame(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept { detail::freeRoutineFrame(frame, bytes); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled seconds; none pass while the time scale is 0. 0 or less resumes on the next frame.
struct WaitSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::Scaled, seconds, {}}}; }
};
// Real seconds, also while paused.
struct WaitRealSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::Real, seconds, {}}}; }
};
// Resumes on the next frame.
struct NextFrame {
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::Frame, 0.0, {}}}; }
};
// Checked once per frame from the next frame on.
struct WaitUntil {
  std::function<bool()> condition;
  detail::WaitAwaiter operator co_await() const { return {{WaitKind::Until, 0.0, condition}}; }
};

// Identifies a started routine for stopRoutine. 0 is "none".
using RoutineId = std::uint64_t;

}  // namespace engine
