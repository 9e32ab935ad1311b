/*
 * Ties a collision volume to the physics world: enabling registers it, disabling or destroying
 * removes it, and a changed setting triggers a rebuild. While physics_ is null, setters just store
 * the value.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_internal.h"
#include "engine/world.h"

namespace engine {

Collider::Collider() = default;

Collider::Collider(const Collider& other) : Behaviour(other), isTrigger_(other.isTrigger_), center_(other.center_) {}

Collider::~Collider() {
  if (physics_) physics_->removeCollider(*this);
}

void Collider::onEnable() { PhysicsWorld::of(world()).addCollider(*this); }

void Collider::onDisable() {
  if (physics_) physics_->removeCollider(*this);
}

void Collider::shapeChanged() {
  if (physics_) physics_->rebuildCollider(*this);
}

void Collider::setIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::setCenter(Vec3 center) {
  if (center_ == center) return;
  center_ = center;
  shapeChanged();
}

Ref<Rigidbody> Collider::attachedRigidbody() const {
  if (physics_) return body_ ? body_->self<Rigidbody>() : Ref<Rigidbody>();
  auto o = gameObject();
  if (!o.assigned()) return {};
  // An unregistered volume has no body_ to read, so this climbs from its own object and stops at
  // the first enabled Rigidbody.
  for (Ref<GameObject> g = o; g.assigned(); g = g->parent())
    for (const auto& b : g->behaviours())
      if (auto rb = std::dynamic_pointer_cast<Rigidbody>(b); rb && rb->enabled() && !rb->destroyed()) return Ref<Rigidbody>(rb);
  return {};
}

Bounds Collider::bounds() const {
  btVector3 mn, mx;
  if (object_) {
    object_->getCollisionShape()->getAabb(object_->getWorldTransform(), mn, mx);
  } else if (body_ && compoundIndex_ >= 0 && body_->compound_) {
    // A compound member has no object_ of its own; its world pose is the body's transform times
    // its child transform.
    btTransform t = body_->body_->getWorldTransform() * body_->compound_->getChildTransform(compoundIndex_);
    shape_->getAabb(t, mn, mx);
  } else {
    auto o = gameObject();
    return {o.assigned() ? o->position() : Vec3{}, {}};
  }
  // Corners at 1 and 5 on an axis give centre 3 and extent 2.
  return {fromBt((mn + mx) * 0.5f), fromBt((mx - mn) * 0.5f)};
}

}  // namespace engine
