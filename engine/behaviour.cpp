/*
 * Ties a behaviour to its object and world, and forwards enabling, deferred calls and routines to
 * the world, which runs them. While a BehaviourConstruction is alive, the base constructor makes
 * the new behaviour's refs_ the current owner, so Ref members built after it register there.
 * Nothing can be scheduled before attachBehaviour has set world_ or after the behaviour is
 * destroyed.
 */
#include "engine/behaviour.h"

#include <cassert>

#include "engine/game_object.h"
#include "engine/world.h"

namespace engine {

namespace {
thread_local bool tConstructing = false;
}

// Saving the previous owner and flag lets scopes nest: when a constructor adds another behaviour,
// the outer one's remaining Refs register with the outer again afterwards.
BehaviourConstruction::BehaviourConstruction()
    : savedOwner_(RefOwnerScope::current()), savedActive_(tConstructing) {
  tConstructing = true;
  RefOwnerScope::set(nullptr);
}

BehaviourConstruction::~BehaviourConstruction() {
  RefOwnerScope::set(savedOwner_);
  tConstructing = savedActive_;
}

bool BehaviourConstruction::active() { return tConstructing; }
void BehaviourConstruction::claim(RefOwner* owner) { RefOwnerScope::set(owner); }

Behaviour::Behaviour() {
  if (BehaviourConstruction::active()) BehaviourConstruction::claim(&refs_);
}

Behaviour::Behaviour(const Behaviour& other)
    : Object(other), hookMask_(other.hookMask_), enabled_(other.enabled_), cloneFn_(other.cloneFn_) {
  if (BehaviourConstruction::active()) BehaviourConstruction::claim(&refs_);
}

// When a derived constructor throws, this runs while refs_ is still the current owner; clearing it
// keeps later Refs from registering with a dead one.
Behaviour::~Behaviour() {
  if (RefOwnerScope::current() == &refs_) RefOwnerScope::set(nullptr);
}

Ref<GameObject> Behaviour::gameObject() const { return Ref<GameObject>(owner_.lock()); }

GameObject& Behaviour::go() const {
  assert(ownerObject_ && !owner_.expired() && "behaviour has no object");
  return *ownerObject_;
}

World& Behaviour::world() const {
  assert(world_);
  return *world_;
}

void Behaviour::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (world_ && !destroyed_) world_->behaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && ownerObject_ && !owner_.expired() && ownerObject_->activeInHierarchy();
}

// canRun_ is a cached answer, so this must be called after a change to anything it is made from.
// Unlike isActiveAndEnabled, it also needs start() to be done and rejects templates.
void Behaviour::refreshCanRun() {
  auto o = owner_.lock();
  canRun_ = enabled_ && started_ && !destroyed_ && o && o->activeInHierarchy() && !o->isTemplate();
}

void Behaviour::scheduleInvoke(InvokeKey key, std::function<void()> fn, float delay, float rate) {
  if (!world_ || destroyed_) return;
  world_->scheduleInvoke(*this, key, std::move(fn), delay, rate);
}
void Behaviour::cancelInvokeKey(InvokeKey key) {
  if (world_) world_->cancelInvoke(*this, &key);
}
bool Behaviour::isInvokingKey(InvokeKey key) const { return world_ && world_->isInvoking(*this, key); }
void Behaviour::cancelAllInvokes() {
  if (world_) world_->cancelInvoke(*this, nullptr);
}

RoutineId Behaviour::startRoutine(Routine routine) {
  if (!world_ || destroyed_) return 0;
  return world_->startRoutine(*this, std::move(routine));
}
void Behaviour::stopRoutine(RoutineId id) {
  if (world_) world_->stopRoutine(*this, id);
}
void Behaviour::stopAllRoutines() {
  if (world_) world_->stopRoutines(*this);
}

}  // namespace engine
