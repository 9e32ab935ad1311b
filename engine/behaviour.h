#pragma once
// Base of every behaviour: the hooks the world calls, enabling, deferred calls and step routines.
//
// Hook moments: awake() once when its object is first active; start() once before the first frame
// hook, while enabled; update() every frame; fixedUpdate() every physics step; lateUpdate() after all
// frame hooks; onTriggerEnter() when a body enters a trigger it or its object owns; onGui() when the
// immediate-mode GUI draws; onEnable()/onDisable() whenever "enabled and active in hierarchy" changes;
// onDestroy() once when removed. Within a phase, hooks run in creation order.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class World;
class Collider;
class Rigidbody;

// Identity of a deferred operation: the bytes of its member-function pointer.
using InvokeKey = std::array<unsigned char, 16>;

class Behaviour : public Object {
 public:
  Behaviour();
  Behaviour(const Behaviour& other);
  Behaviour& operator=(const Behaviour&) = delete;
  ~Behaviour() override;

  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onTriggerEnter(Collider& other) {}
  virtual void onTriggerExit(Collider& other) {}
  virtual void onGui() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // The owning object; absent once it is destroyed.
  Ref<GameObject> gameObject() const;
  // The owning object, for code that runs while it is alive (every hook does).
  GameObject& go() const;
  World& world() const;

  template <class T> Ref<T> getComponent() const;
  template <class T> Ref<T> getComponentInChildren(bool includeInactive = false) const;
  template <class T> Ref<T> getComponentInParent() const;
  template <class T> Ref<T> self() const { return Ref<T>(std::dynamic_pointer_cast<T>(const_cast<Behaviour*>(this)->shared_from_this())); }

  // Deferred calls of this behaviour's own operations, in scaled seconds; dropped when it is destroyed.
  template <class T> void invoke(void (T::*op)(), float delaySeconds);
  template <class T> void invokeRepeating(void (T::*op)(), float delaySeconds, float rateSeconds);
  template <class T> void cancelInvoke(void (T::*op)());
  template <class T> bool isInvoking(void (T::*op)()) const;
  void cancelAllInvokes();

  // Runs the routine up to its first wait at once, then once per frame until it ends.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Engine internals below. ----------------------------------------------------------------------
  using CloneFn = std::shared_ptr<Behaviour> (*)(const Behaviour&);
  RefOwner& refOwner() { return refs_; }
  bool awakened() const { return awakened_; }
  bool started() const { return started_; }
  bool canRun() const { return canRun_; }
  // Which per-frame hooks the concrete class overrides; the world calls only those.
  enum HookBits : std::uint8_t { kHookUpdate = 1, kHookFixed = 2, kHookLate = 4, kHookGui = 8 };
  std::uint8_t hookMask() const { return hookMask_; }
  // The physics sync asks this of every behaviour of each moved object: cheaper than a cast.
  virtual Collider* asCollider() { return nullptr; }
  virtual Rigidbody* asRigidbody() { return nullptr; }

 private:
  friend class World;
  friend class GameObject;

  template <class T> static InvokeKey keyOf(void (T::*op)()) {
    static_assert(sizeof(op) <= sizeof(InvokeKey));
    InvokeKey k{};
    std::memcpy(k.data(), &op, sizeof(op));
    return k;
  }
  void scheduleInvoke(InvokeKey key, std::function<void()> fn, float delay, float rate);
  void cancelInvokeKey(InvokeKey key);
  bool isInvokingKey(InvokeKey key) const;
  void refreshCanRun();

  RefOwner refs_;
  std::weak_ptr<GameObject> owner_;
  // The same object, for the per-frame reads: valid while owner_ has not expired (checked without
  // the atomic count changes a lock makes).
  GameObject* ownerObject_ = nullptr;
  World* world_ = nullptr;
  CloneFn cloneFn_ = nullptr;
  std::uint8_t hookMask_ = kHookUpdate | kHookFixed | kHookLate | kHookGui;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool enabledHookDone_ = false;  // onEnable ran and onDisable has not yet
  bool canRun_ = false;           // enabled, active in hierarchy, started, not destroyed
  bool pendingStart_ = false;
};

// Used by the factories: while alive, Refs constructed in this thread register with the behaviour
// under construction (set by Behaviour's own constructor).
class BehaviourConstruction {
 public:
  BehaviourConstruction();
  ~BehaviourConstruction();
  BehaviourConstruction(const BehaviourConstruction&) = delete;
  BehaviourConstruction& operator=(const BehaviourConstruction&) = delete;
  static bool active();
  static void claim(RefOwner* owner);

 private:
  RefOwner* savedOwner_;
  bool savedActive_;
};

}  // namespace engine
