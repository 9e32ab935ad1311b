/*
 * Holds a simulated body's settings and passes them, with forces, velocities and pose requests, to
 * a Bullet body while one exists. Enabling registers it with the physics world; disabling or
 * destruction removes it. Without a body, velocities are only stored, moves go straight to the
 * object and forces are dropped. Changes of mass, constraints, kinematic state or collision mode
 * make the world rebuild a registered body, while velocities are written to the live one. Velocity
 * and force calls also activate the body, because Bullet does not move sleeping ones.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_internal.h"
#include "engine/world.h"

namespace engine {

Rigidbody::Rigidbody() = default;

// Velocities go through the accessors because a dynamic source's live values sit in its Bullet
// body, while its fields may be older.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Behaviour(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      isKinematic_(o.isKinematic_),
      useGravity_(o.useGravity_),
      constraints_(o.constraints_),
      collisionDetection_(o.collisionDetection_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

Rigidbody::~Rigidbody() {
  if (physics_) physics_->removeBody(*this);
}

void Rigidbody::onEnable() { PhysicsWorld::of(world()).addBody(*this); }

void Rigidbody::onDisable() {
  if (physics_) physics_->removeBody(*this);
}

void Rigidbody::setMass(float kilograms) {
  // Bullet treats zero mass as static, so the floor keeps a dynamic body movable.
  mass_ = std::max(kilograms, 1e-7f);
  if (physics_) physics_->rebuildBody(*this);
}

void Rigidbody::setDrag(float perSecond) { drag_ = std::max(0.0f, perSecond); }
void Rigidbody::setAngularDrag(float perSecond) { angularDrag_ = std::max(0.0f, perSecond); }

void Rigidbody::setIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (!physics_) return;
  // Keep the object where the body is: a kinematic body follows its object from now on.
  Vec3 v = fromBt(body_->getLinearVelocity());
  Vec3 w = fromBt(body_->getAngularVelocity());
  physics_->rebuildBody(*this);
  // Velocities read before the rebuild go back only onto a body turned dynamic, so that it carries
  // on with the motion it had.
  if (!kinematic) {
    body_->setLinearVelocity(toBt(v));
    body_->setAngularVelocity(toBt(w));
  }
}

void Rigidbody::setUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  if (!physics_) return;
  if ((constraints_ & RigidbodyConstraints::FreezeAll) == RigidbodyConstraints::FreezeAll) {
    physics_->rebuildBody(*this);  // steps as kinematic without gravity, as a frozen body with it
    return;
  }
  if (use) {
    body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    // Outside the broadphase the body gets a provisional value, which Bullet replaces with the
    // world's gravity when the body is added.
    body_->setGravity(body_->getBroadphaseHandle() ? physics_->impl().dynamics.getGravity() : btVector3(0, -9.81f, 0));
    body_->activate(true);
  } else {
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0, 0, 0));
  }
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
  if (constraints_ == c) return;
  constraints_ = c;
  if (physics_) physics_->rebuildBody(*this);
}

void Rigidbody::setFreezeRotation(bool freeze) {
  auto c = static_cast<std::uint32_t>(constraints_) & ~static_cast<std::uint32_t>(RigidbodyConstraints::FreezeRotation);
  if (freeze) c |= static_cast<std::uint32_t>(RigidbodyConstraints::FreezeRotation);
  setConstraints(static_cast<RigidbodyConstraints>(c));
}

void Rigidbody::setCollisionDetection(CollisionDetection mode) {
  if (collisionDetection_ == mode) return;
  collisionDetection_ = mode;
  if (physics_) physics_->rebuildBody(*this);
}

Vec3 Rigidbody::velocity() const { return body_ && !isKinematic_ ? fromBt(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(Vec3 v) {
  velocity_ = v;
  if (!body_ || isKinematic_) return;
  // Bullet's velocity setter ignores axis locks, so the factor is applied here: (1, 0, 1) turns
  // (3, 5, 0) into (3, 0, 0). The stored velocity_ keeps the full vector.
  body_->setLinearVelocity(toBt(v) * body_->getLinearFactor());
  body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return body_ && !isKinematic_ ? fromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  if (!body_ || isKinematic_) return;
  body_->setAngularVelocity(toBt(w) * body_->getAngularFactor());
  body_->activate(true);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
  if (!body_ || isKinematic_) return;
  btRigidBody& r = *body_;
  const btVector3 f = toBt(force);
  switch (mode) {
    case ForceMode::Force: r.applyCentralForce(f); break;
    // Bullet divides force by mass, so multiplying first cancels it: mass 4 and acceleration 3
    // give force 12, and 12 / 4 is 3 again.
    case ForceMode::Acceleration: r.applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: r.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: r.setLinearVelocity(r.getLinearVelocity() + f * r.getLinearFactor()); break;
  }
  r.activate(true);
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  if (!body_ || isKinematic_) return;
  btRigidBody& r = *body_;
  // Bullet takes the offset from the centre of mass, in world axes, rather than a world point.
  const btVector3 rel = toBt(worldPoint) - r.getCenterOfMassPosition();
  const btVector3 f = toBt(force);
  switch (mode) {
    case ForceMode::Force: r.applyForce(f, rel); break;
    case ForceMode::Acceleration: r.applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: r.applyImpulse(f, rel); break;
    // Mass cancels for the linear part only; the spin still depends on the body's inertia.
    case ForceMode::VelocityChange: r.applyImpulse(f * mass_, rel); break;
  }
  r.activate(true);
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
  if (!body_ || isKinematic_) return;
  btRigidBody& r = *body_;
  const btVector3 t = toBt(torque);
  switch (mode) {
    case ForceMode::Force: r.applyTorque(t); break;
    // Multiplying by the world inertia cancels the inverse inertia Bullet applies, which leaves t
    // as an angular acceleration.
    case ForceMode::Acceleration: r.applyTorque(r.getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: r.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: r.setAngularVelocity(r.getAngularVelocity() + t * r.getAngularFactor()); break;
  }
  r.activate(true);
}

Vec3 Rigidbody::position() const {
  if (body_) return fromBt(body_->getWorldTransform().getOrigin());
  return go().position();
}

Quat Rigidbody::rotation() const {
  if (body_) return fromBt(body_->getWorldTransform().getRotation());
  return go().rotation();
}

void Rigidbody::movePosition(Vec3 worldPosition) {
  if (!body_) {
    go().setPosition(worldPosition);
    return;
  }
  // Another call before the step replaces the target. Position and rotation have separate flags,
  // so both can be pending at once.
  movePosition_ = worldPosition;
  pendingMove_ = true;
  physics_->impl().queueMove(*this);
}

void Rigidbody::moveRotation(Quat worldRotation) {
  if (!body_) {
    go().setRotation(worldRotation);
    return;
  }
  moveRotation_ = worldRotation.normalized();
  pendingRotate_ = true;
  physics_->impl().queueMove(*this);
}

bool Rigidbody::isSleeping() const {
  // Bodies stepped as kinematic sleep in Bullet whenever nothing could meet them; they never rest.
  return body_ && !stepsAsKinematic_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
  if (!body_ || isKinematic_) return;
  // Velocities are cleared first, or the body would resume its old motion on waking.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
  // Bodies stepped as kinematic are woken by the physics world when a free body could meet them.
  if (body_ && !stepsAsKinematic_) body_->activate(true);
}

}  // namespace engine
