/*
 * Links reference slots into an intrusive list per owner, so that an owner can release or remap
 * them all in one walk. A per-thread current owner is set by nested scopes, each restoring the
 * previous one on exit.
 */
#include "engine/ref.h"

#include "engine/object.h"

namespace engine {

namespace {
thread_local RefOwner* tCurrentOwner = nullptr;
}

RefOwnerScope::RefOwnerScope(RefOwner* owner) : previous_(tCurrentOwner) { tCurrentOwner = owner; }
RefOwnerScope::~RefOwnerScope() { tCurrentOwner = previous_; }
RefOwner* RefOwnerScope::current() { return tCurrentOwner; }
void RefOwnerScope::set(RefOwner* owner) { tCurrentOwner = owner; }

RefOwner::~RefOwner() {
  // Slots may outlive their owner, so each is unhooked; a later detach() then returns at once.
  for (RefSlot* s = head_; s;) {
    RefSlot* n = s->next_;
    s->owner_ = nullptr;
    s->prev_ = s->next_ = nullptr;
    s = n;
  }
}

void RefOwner::releaseAll() {
  // The walk reads next_ after release(), so release() must leave the slot linked.
  for (RefSlot* s = head_; s; s = s->next_) s->release();
}

void RefOwner::remapAll(const RemapTable& table) {
  for (RefSlot* s = head_; s; s = s->next_) s->remap(table);
}

void RefSlot::attach(RefOwner* owner) {
  owner_ = owner;
  if (!owner) return;
  next_ = owner->head_;
  if (next_) next_->prev_ = this;
  owner->head_ = this;
}

void RefSlot::detach() {
  if (!owner_) return;
  if (prev_) prev_->next_ = next_;
  else owner_->head_ = next_;
  if (next_) next_->prev_ = prev_;
  owner_ = nullptr;
}

bool objectAlive(const Object* o) { return o && !o->destroyed(); }

}  // namespace engine
