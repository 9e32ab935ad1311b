#include "engine/physics/character_controller.h"

#include "engine/physics/physics_internal.h"
#include "engine/world.h"

namespace engine {

namespace {

// Gap kept between the capsule and what it touches, units. Sweeps that start exactly in contact
// are unreliable; this keeps every sweep starting clear.
constexpr float kSkin = 0.01f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;

// Solid volumes other than the controller itself.
struct SweepFilter final : btCollisionWorld::ClosestConvexResultCallback {
  SweepFilter(const btCollisionObject* me, btVector3 dir)
      : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), self(me), direction(dir) {}
  const btCollisionObject* self;
  btVector3 direction;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self && o->hasContactResponse();
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we are moving away from do not stop us.
    if (n.dot(direction) > 0) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, true);
  }
};

struct PenetrationFilter final : btCollisionWorld::ContactResultCallback {
  explicit PenetrationFilter(const btCollisionObject* me) : self(me) {}
  const btCollisionObject* self;
  btVector3 push{0, 0, 0};
  float deepest = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self && o->hasContactResponse();
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float d = cp.getDistance();
    if (d >= 0) return 0;
    // The normal points from the second object towards the first.
    btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    if (-d > deepest) {
      deepest = -d;
      push = n * (-d);
    }
    return 0;
  }
};

}  // namespace

void CharacterController::setRadius(float radius) {
  radius = std::max(0.01f, radius);
  if (radius_ == radius) return;
  radius_ = radius;
  shapeChanged();
}

void CharacterController::setHeight(float height) {
  height = std::max(0.0f, height);
  if (height_ == height) return;
  height_ = height;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> CharacterController::makeShape(Vec3 s) const {
  const float r = radius_ * std::max(s.x, s.z);
  const float h = std::max(height_ * s.y, 2.0f * r);
  return std::make_unique<btCapsuleShape>(r, h - 2.0f * r);
}

CollisionFlags CharacterController::move(Vec3 motion) {
  GameObject& o = go();
  const float dt = world().time().delta();
  if (!physics_ || !object_) {
    o.setPosition(o.position() + motion);
    velocity_ = dt > 0 ? motion / dt : Vec3{};
    collisionFlags_ = CollisionFlags::None;
    return collisionFlags_;
  }
  btDiscreteDynamicsWorld& dyn = physics_->impl().dynamics;
  auto* capsule = static_cast<btConvexShape*>(shape_.get());
  btCollisionObject& me = *object_;
  const btQuaternion rot = me.getWorldTransform().getRotation();
  // The capsule stands upright whatever the object's rotation; its centre follows the object.
  Pose pose = worldPose(o);
  const Vec3 centerOffset = pose.rotation * scale(pose.scale, center());
  btVector3 pos = toBt(pose.position + centerOffset);
  const btVector3 start = pos;
  const float cosSlope = std::cos(slopeLimit_ * kDeg2Rad);
  const btVector3 up(0, 1, 0);

  auto place = [&](const btVector3& p) {
    btTransform t(rot, p);
    me.setWorldTransform(t);
    me.setInterpolationWorldTransform(t);
  };
  // How far (units) the capsule gets along `delta` before touching, with the hit normal.
  auto sweep = [&](const btVector3& from, const btVector3& delta, btVector3& normal) -> float {
    const float len = delta.length();
    if (len < 1e-6f) return len;
    SweepFilter cb(&me, delta / len);
    dyn.convexSweepTest(capsule, btTransform(rot, from), btTransform(rot, from + delta), cb, 0.0f);
    if (!cb.hasHit()) return len;
    normal = cb.m_hitNormalWorld.normalized();
    return cb.m_closestHitFraction * len;
  };

  // Out of whatever game code or a moving body pushed us into.
  for (int i = 0; i < kRecoverIterations; ++i) {
    place(pos);
    PenetrationFilter cb(&me);
    dyn.contactTest(&me, cb);
    if (cb.deepest <= 1e-4f) break;
    pos += cb.push * 1.01f;
  }

  CollisionFlags flags = CollisionFlags::None;
  btVector3 horizontal(motion.x, 0, motion.z);
  const float rise = std::max(motion.y, 0.0f);
  const float fall = std::max(-motion.y, 0.0f);
  const bool walking = horizontal.length2() > 1e-12f;
  const float stepUp = walking && isGrounded() ? stepOffset_ : 0.0f;

  // Up: the climb of the motion and the lift that lets us walk onto a step.
  float lifted = 0;
  if (rise + stepUp > 0) {
    btVector3 n;
    const float want = rise + stepUp;
    float got = sweep(pos, up * want, n);
    if (got < want) {
      got = std::max(0.0f, got - kSkin);
      if (got < rise) flags = flags | CollisionFlags::Above;
    }
    pos += up * got;
    lifted = std::max(0.0f, got - rise);
  }

  // Across: slide along what we meet; steep surfaces act as vertical walls.
  btVector3 remaining = horizontal;
  for (int i = 0; i < kSlideIterations && remaining.length2() > 1e-12f; ++i) {
    btVector3 n(0, 0, 0);
    const float len = remaining.length();
    const float got = sweep(pos, remaining, n);
    if (got >= len) {
      pos += remaining;
      break;
    }
    const btVector3 dir = remaining / len;
    pos += dir * std::max(0.0f, got - kSkin);
    if (n.dot(up) < cosSlope) {
      flags = flags | CollisionFlags::Sides;
      n.setY(0);
      if (n.length2() < 1e-8f) break;
      n.normalize();
    }
    remaining = dir * (len - got);
    remaining -= n * remaining.dot(n);
  }

  // Down: the fall of the motion, the step lift given back, and a probe a little deeper so that
  // standing still on the ground still reports it.
  {
    const float want = fall + lifted;
    const float probe = want + 2.0f * kSkin + (isGrounded() ? stepOffset_ * 0.5f : 0.0f);
    btVector3 n(0, 1, 0);
    const float got = sweep(pos, -up * probe, n);
    if (got < probe) {
      const bool ground = n.dot(up) >= cosSlope;
      if (ground) {
        flags = flags | CollisionFlags::Below;
        pos -= up * std::max(0.0f, got - kSkin);
      } else {
        flags = flags | CollisionFlags::Sides;
        pos -= up * std::min(want, std::max(0.0f, got - kSkin));
      }
    } else {
      pos -= up * want;
    }
  }

  place(pos);
  if (me.getBroadphaseHandle()) dyn.updateSingleAabb(&me);
  o.setPosition(fromBt(pos) - centerOffset);
  Pose after = worldPose(o);
  syncedPosition_ = after.position;
  syncedRotation_ = after.rotation;
  velocity_ = dt > 0 ? fromBt(pos - start) / dt : Vec3{};
  collisionFlags_ = flags;
  return flags;
}

bool CharacterController::simpleMove(Vec3 unitsPerSecond) {
  const float dt = world().time().delta();
  Vec3 g = physics_ ? physics_->gravity() : Vec3{0, -9.81f, 0};
  if (isGrounded()) fallSpeed_ = 0;
  fallSpeed_ += -g.y * dt;
  move(Vec3{unitsPerSecond.x, -fallSpeed_, unitsPerSecond.z} * dt);
  if (isGrounded()) fallSpeed_ = 0;
  return isGrounded();
}

}  // namespace engine
