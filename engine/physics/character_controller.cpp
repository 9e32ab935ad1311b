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
  const btVector3 horizontal(motion.x, 0, motion.z);
  const float rise = std::max(motion.y, 0.0f);
  const float fall = std::max(-motion.y, 0.0f);
  const float halfHeight = static_cast<btCapsuleShape*>(capsule)->getHalfHeight();
  const float capRadius = static_cast<btCapsuleShape*>(capsule)->getRadius();

  // Up: the climb of the motion.
  if (rise > 0) {
    btVector3 n;
    float got = sweep(pos, up * rise, n);
    if (got < rise) {
      got = std::max(0.0f, got - kSkin);
      flags = flags | CollisionFlags::Above;
    }
    pos += up * got;
  }

  // Across: slide along what we meet; surfaces steeper than the slope limit act as vertical walls.
  // Returns whether a steep surface stopped part of the motion.
  auto slide = [&](btVector3& at, btVector3 remaining) {
    bool blocked = false;
    for (int i = 0; i < kSlideIterations && remaining.length2() > 1e-12f; ++i) {
      btVector3 n(0, 0, 0);
      const float len = remaining.length();
      const float got = sweep(at, remaining, n);
      if (got >= len) {
        at += remaining;
        break;
      }
      const btVector3 dir = remaining / len;
      at += dir * std::max(0.0f, got - kSkin);
      if (n.dot(up) < cosSlope) {
        blocked = true;
        n.setY(0);
        if (n.length2() < 1e-8f) break;
        n.normalize();
      }
      remaining = dir * (len - got);
      remaining -= n * remaining.dot(n);
    }
    return blocked;
  };
  // Whether a downward sweep that touched at `point` stands on walkable ground: the contact is on
  // the lower cap and the surface just beyond it (a step's top, not its edge) is flat enough.
  auto standsOn = [&](const btVector3& centre, const btVector3& point) {
    if (point.y() > centre.y() - halfHeight - capRadius * 0.05f) return false;
    btVector3 out = point - centre;
    out.setY(0);
    btVector3 probe = point + (out.length2() > 1e-8f ? out.normalized() * 0.02f : btVector3(0, 0, 0));
    btCollisionWorld::ClosestRayResultCallback ray(probe + up * 0.05f, probe - up * 0.1f);
    dyn.rayTest(probe + up * 0.05f, probe - up * 0.1f, ray);
    return !ray.hasHit() || ray.m_collisionObject == &me || ray.m_hitNormalWorld.dot(up) >= cosSlope;
  };
  // Downward sweep by `distance`; returns how far it got and where it touched.
  auto drop = [&](const btVector3& from, float distance, btVector3& point, btVector3& normal) -> float {
    if (distance < 1e-6f) return distance;
    SweepFilter cb(&me, -up);
    dyn.convexSweepTest(capsule, btTransform(rot, from), btTransform(rot, from - up * distance), cb, 0.0f);
    if (!cb.hasHit()) return distance;
    point = cb.m_hitPointWorld;
    normal = cb.m_hitNormalWorld;
    return cb.m_closestHitFraction * distance;
  };

  const btVector3 before = pos;
  bool stepped = false;
  if (horizontal.length2() > 1e-12f) {
    btVector3 flat = pos;
    const bool blocked = slide(flat, horizontal);
    btVector3 result = flat;
    if (blocked && isGrounded() && stepOffset_ > 0) {
      // Try again from a step higher, keep it if it gets farther and lands on walkable ground.
      btVector3 n;
      const float lift = std::max(0.0f, sweep(pos, up * stepOffset_, n) - kSkin);
      btVector3 high = pos + up * lift;
      slide(high, horizontal);
      auto across = [&](const btVector3& p) { return btVector3(p.x() - before.x(), 0, p.z() - before.z()).length(); };
      if (across(high) > across(flat) + 1e-4f) {
        btVector3 point, normal;
        const float got = drop(high, lift + 2.0f * kSkin, point, normal);
        const float feet = before.y() - halfHeight - capRadius;
        const bool lowEnough = point.y() - feet <= stepOffset_ + kSkin;
        if (got < lift + 2.0f * kSkin && lowEnough && standsOn(high - up * got, point)) {
          result = high - up * std::max(0.0f, got - kSkin);
          stepped = true;
          flags = flags | CollisionFlags::Below;
        }
      }
    }
    if (!stepped && blocked) flags = flags | CollisionFlags::Sides;
    pos = result;
  }

  // Down: the fall of the motion, and a probe a little deeper so that standing still on the
  // ground, or walking down a slope or a step, keeps contact.
  if (!stepped) {
    const float probe = fall + 2.0f * kSkin + (isGrounded() && rise == 0 ? stepOffset_ : 0.0f);
    btVector3 point, normal;
    const float got = drop(pos, probe, point, normal);
    if (got < probe) {
      const btVector3 at = pos - up * got;
      if (standsOn(at, point)) {
        flags = flags | CollisionFlags::Below;
        pos -= up * std::max(0.0f, got - kSkin);
      } else {
        flags = flags | CollisionFlags::Sides;
        pos -= up * std::min(fall, std::max(0.0f, got - kSkin));
      }
    } else {
      pos -= up * fall;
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
