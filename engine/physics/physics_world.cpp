#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefetch.h"

namespace engine {

Collider* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) {
  switch (o->getUserIndex()) {
    case kOwnerCollider:
      return static_cast<Collider*>(o->getUserPointer());
    case kOwnerBody: {
      auto* b = static_cast<Rigidbody*>(o->getUserPointer());
      if (childIndex < 0 || childIndex >= static_cast<int>(b->compoundMembers_.size())) return nullptr;
      return b->compoundMembers_[static_cast<std::size_t>(childIndex)];
    }
    default:
      return nullptr;
  }
}

namespace {

// Where a collider's shape sits in the world for an object at `p`.
btTransform shapeTransform(const Collider& c, const Pose& p) {
  Vec3 local = scale(p.scale, c.shapeOrigin() + c.center());
  // Character capsules stand upright whatever their object's rotation.
  return toBt(p.position + p.rotation * local, c.isBodyLike() ? Quat::identity() : p.rotation);
}

std::shared_ptr<Collider> sharedOf(Collider& c) {
  return std::static_pointer_cast<Collider>(c.shared_from_this());
}

struct QueryFilter {
  LayerMask mask;
  bool hitTriggers;

  bool accepts(const Collider& c) const { return (layerBit(c.layer()) & mask) != 0 && (hitTriggers || !c.isTrigger()); }
  // Broadphase test: body objects pass, their members are tested hit by hit.
  bool acceptsObject(const btCollisionObject* o) const {
    if (o->getUserIndex() == kOwnerCollider) return accepts(*static_cast<const Collider*>(o->getUserPointer()));
    return o->getUserIndex() == kOwnerBody;
  }
};

struct ClosestRay final : btCollisionWorld::RayResultCallback {
  explicit ClosestRay(QueryFilter f) : filter(f) {}
  QueryFilter filter;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsWorld::Impl::colliderOf(r.m_collisionObject, child);
    if (!c || !filter.accepts(*c)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct RawHit {
  Collider* collider;
  float fraction;
  btVector3 normal;
};

// Every volume on the ray once, with its nearest hit (a mesh reports each face it crosses, a
// compound each child).
struct AllRay final : btCollisionWorld::RayResultCallback {
  AllRay(QueryFilter f, std::vector<RawHit>& out) : filter(f), hits(out) {}
  QueryFilter filter;
  std::vector<RawHit>& hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsWorld::Impl::colliderOf(r.m_collisionObject, child);
    if (!c || !filter.accepts(*c)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_collisionObject = r.m_collisionObject;
    for (auto& h : hits)
      if (h.collider == c) {
        if (r.m_hitFraction < h.fraction) h = {c, r.m_hitFraction, n};
        return m_closestHitFraction;
      }
    hits.push_back({c, r.m_hitFraction, n});
    return m_closestHitFraction;  // stays 1: nothing along the ray is cut off
  }
};

struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
  explicit ClosestSweep(QueryFilter f) : filter(f) {}
  QueryFilter filter;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.acceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction <= 0 || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsWorld::Impl::colliderOf(r.m_hitCollisionObject, child);
    if (!c || !filter.accepts(*c)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point = r.m_hitPointLocal;
    return r.m_hitFraction;
  }
};

// The objects whose broadphase boxes overlap a box. The tree's leaves are fattened towards their
// motion, so many candidates it finds lie clear of the box: for objects whose boxes are made
// whenever they move (all but free bodies, which a step moves after making theirs; see
// CollectNearBall) their own boxes decide before their memory is touched.
struct CollectNearBox final : btBroadphaseAabbCallback {
  CollectNearBox(std::vector<const btCollisionObject*>& out, const btVector3& mn, const btVector3& mx)
      : objects(out), lo(mn), hi(mx) {}
  std::vector<const btCollisionObject*>& objects;
  btVector3 lo, hi;
  bool process(const btBroadphaseProxy* proxy) override {
    if (proxy->m_collisionFilterGroup == kGroupDynamic ||
        TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax))
      objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// The objects whose broadphase boxes reach into a ball. The box of an object nothing but code
// moves is made whenever it moves, and holds all its volumes with Bullet's contact margin to
// spare: one whose box lies wholly beyond the ball is left out before its memory is touched (the
// tree's fattened leaves let in many such). Free bodies are always let through: a step moves them
// after making their boxes.
struct CollectNearBall final : btBroadphaseAabbCallback {
  CollectNearBall(std::vector<const btCollisionObject*>& out, const btVector3& c, btScalar r)
      : objects(out), centre(c), radius2(r * r) {}
  std::vector<const btCollisionObject*>& objects;
  btVector3 centre;
  btScalar radius2;
  bool process(const btBroadphaseProxy* proxy) override {
    if (proxy->m_collisionFilterGroup == kGroupDynamic) {
      objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
    btScalar d2 = 0;
    for (int a = 0; a < 3; ++a) {
      const btScalar v = centre[a];
      const btScalar lo = proxy->m_aabbMin[a], hi = proxy->m_aabbMax[a];
      const btScalar out = v < lo ? lo - v : v > hi ? v - hi : btScalar(0);
      d2 += out * out;
    }
    if (d2 <= radius2) objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// Child indices (-1 for a plain object) of `other` that touch or penetrate the tested object.
struct TouchingParts final : btCollisionWorld::ContactResultCallback {
  TouchingParts(const btCollisionObject* o, int* buffer, int capacity) : other(o), parts(buffer), cap(capacity) {}
  const btCollisionObject* other;
  int* parts;
  int cap;
  int count = 0;

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    int part = w0->getCollisionObject() == other ? index0 : index1;
    for (int i = 0; i < count; ++i)
      if (parts[i] == part) return 0;
    if (count < cap) parts[count++] = part;
    return 0;
  }
};

constexpr int kMaxParts = 64;

// The broadphase's own box test (btDbvtBroadphase::aabbTest), in its order: its tree of moving
// boxes, then its tree of resting ones, in each a node's second child before its first. In a
// crowd most of a query's time was the walk's waits for one node after another; here the
// children of an overlapping node are asked for as soon as it is known to overlap, and the
// reached leaves' proxies before any is looked at.
template <class Callback>
void walkBroadphase(PhysicsWorld::Impl& m, const btVector3& mn, const btVector3& mx, Callback& callback) {
  const btDbvtVolume box = btDbvtVolume::FromMM(mn, mx);
  auto& stack = m.walkStack;
  auto& leaves = m.walkLeaves;
  leaves.clear();
  for (const btDbvt& tree : m.broadphase.m_sets) {
    if (!tree.m_root) continue;
    stack.clear();
    stack.push_back(tree.m_root);
    do {
      const btDbvtNode* n = stack.back();
      stack.pop_back();
      if (!Intersect(n->volume, box)) continue;
      if (n->isinternal()) {
        prefetchBytes(n->childs[0], sizeof(btDbvtNode));
        prefetchBytes(n->childs[1], sizeof(btDbvtNode));
        stack.push_back(n->childs[0]);
        stack.push_back(n->childs[1]);
      } else {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
        prefetchBytes(proxy, sizeof(btDbvtProxy));
        leaves.push_back(proxy);
      }
    } while (!stack.empty());
  }
  for (const btBroadphaseProxy* proxy : leaves) callback.process(proxy);
}

// The point of triangle abc nearest to p (Ericson, Real-Time Collision Detection, 5.1.5).
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  const btVector3 ab = b - a, ac = c - a, ap = p - a;
  const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const btScalar denom = 1 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Whether a ball touches any face of a concave shape (ground, mesh). Bullet's contact test would
// build a contact for every face in reach, which for a wide ball over the ground is hundreds; one
// face is enough to answer.
struct BallTouchesFaces final : btTriangleCallback {
  btVector3 centre;  // in the shape's space
  btScalar radius2;
  bool touches = false;
  void processTriangle(btVector3* t, int, int) override {
    if (!touches && (closestOnTriangle(centre, t[0], t[1], t[2]) - centre).length2() <= radius2) touches = true;
  }
};

RaycastHit makeHit(Collider* c, Vec3 origin, Vec3 dir, float distance, const btVector3& normal) {
  RaycastHit h;
  h.distance = distance;
  h.point = origin + dir * distance;
  h.normal = fromBt(normal.fuzzyZero() ? btVector3(0, 0, 0) : normal.normalized());
  h.collider = Ref<Collider>(sharedOf(*c));
  return h;
}

// Ray set-up shared by the casts: unit direction and clamped length; false for a degenerate ray.
bool prepareRay(Vec3 direction, float& maxDistance, Vec3& unit) {
  unit = direction.normalized();
  if (unit.sqrLength() == 0.0f || !(maxDistance > 0.0f)) return false;
  maxDistance = std::min(maxDistance, kMaxQueryDistance);
  return true;
}

}  // namespace

Ref<Rigidbody> RaycastHit::rigidbody() const {
  return collider.assigned() ? collider->attachedRigidbody() : Ref<Rigidbody>();
}

// PairingBroadphase -------------------------------------------------------------------------------

bool PairingBroadphase::canPair(int group, int mask, bool self) const {
  for (const Kind& k : kinds_) {
    if (!(k.group & mask) || !(k.mask & group)) continue;
    const bool same = k.group == group && k.mask == mask;
    if (k.count > (same && self ? 1 : 0)) return true;
  }
  return false;
}

void PairingBroadphase::count(int group, int mask, int by) {
  for (Kind& k : kinds_)
    if (k.group == group && k.mask == mask) {
      k.count += by;
      return;
    }
  kinds_.push_back({group, mask, by});
}

// Bullet's own search runs at once unless collisions are deferred; deferring for the length of the
// call skips it (collide() only searches deferred ones while the flag is set, which it is not then).
btBroadphaseProxy* PairingBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int group, int mask, btDispatcher* dispatcher) {
  m_deferedcollide = !canPair(group, mask, false);
  btBroadphaseProxy* proxy =
      btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
  m_deferedcollide = false;
  count(group, mask, 1);
  return proxy;
}

void PairingBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  count(proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask, -1);
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void PairingBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
  m_deferedcollide = !canPair(proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask, true);
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  m_deferedcollide = false;
}

// StepWorld ---------------------------------------------------------------------------------------

int StepWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
  if (!stepShort) return btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
  if (btFuzzyZero(timeStep)) return 0;
  getDispatchInfo().m_timeStep = timeStep;
  getSolverInfo().m_timeStep = timeStep;
  computeOverlappingPairs();
  // Every pair has a free body on one side (see the broadphase groups): with none there are none.
  assert(getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs() == 0);
  return 1;
}

// Impl --------------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(World& w) : world(w) {
  dynamics.setGravity(btVector3(0, -9.81f, 0));
  // Static volumes keep their boxes until they are moved; only moving objects are refreshed.
  dynamics.setForceUpdateAllAabbs(false);
  // A moved box is re-filed in the broadphase tree only once it leaves its fattened box (a walk
  // from the tree's root and back, node by node: in a crowd of thousands the dearest part of the
  // sync). Fattened by twice its half size towards where it moves, a walker's box (2-5 cm a step)
  // is re-filed about once in 40 steps (by half its size: once in 13; not at all: every 2-3). The
  // looser leaves only let more candidates into queries, and the sphere and trigger queries drop
  // those by their own boxes before touching them.
  broadphase.setVelocityPrediction(2.0f);
  queryObject.setCollisionShape(&querySphere);
  pairs.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
  // Components outlive the physics only when the world goes down with them still enabled; they
  // then just forget their Bullet state.
  for (Collider* c : colliders) {
    if (c->object_) dynamics.removeCollisionObject(c->object_.get());
    c->physics_ = nullptr;
    c->body_ = nullptr;
    c->compoundIndex_ = -1;
  }
  for (Rigidbody* b : bodies) {
    if (b->body_) dynamics.removeRigidBody(b->body_.get());
    b->physics_ = nullptr;
    b->proxy_ = nullptr;
    b->compoundMembers_.clear();
    b->riders_.clear();
  }
}

void PhysicsWorld::Impl::placeStandalone(Collider& c, const Pose& pose) {
  if (!c.object_) return;
  btTransform t = shapeTransform(c, pose);
  c.object_->setWorldTransform(t);
  c.object_->setInterpolationWorldTransform(t);
  refreshBox(*c.object_);
}

void PhysicsWorld::Impl::refreshBox(btCollisionObject& o) {
  if (!o.getBroadphaseHandle() || (stepFollows && o.isActive())) return;
  dynamics.updateSingleAabb(&o);
}

Rigidbody* PhysicsWorld::Impl::nearestBody(const Collider& c) {
  for (Ref<GameObject> o = c.gameObject(); o.assigned(); o = o->parent()) {
    for (const auto& b : o->behaviours()) {
      auto* rb = dynamic_cast<Rigidbody*>(b.get());
      if (rb && rb->physics_ && !rb->destroyed()) return rb;
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::attachCollider(Collider& c) {
  Pose pose = worldPose(*c.host_);
  c.syncedPosition_ = pose.position;
  c.syncedRotation_ = pose.rotation;
  c.syncedScale_ = absScale(pose.scale);
  c.shape_ = c.makeShape(c.syncedScale_);
  c.body_ = nearestBody(c);
  if (c.body_ && c.shape_ && !c.isTrigger() && !c.isConcave() && !c.isBodyLike()) {
    c.compoundIndex_ = static_cast<int>(c.body_->compoundMembers_.size());
    c.body_->compoundMembers_.push_back(&c);
    return;  // the caller rebuilds the body's compound
  }
  if (c.body_) c.body_->riders_.push_back(&c);
  if (!c.shape_) return;
  c.object_ = std::make_unique<btCollisionObject>();
  c.object_->setCollisionShape(c.shape_.get());
  c.object_->setUserPointer(&c);
  c.object_->setUserIndex(kOwnerCollider);
  int group = kGroupStatic;
  int mask = btBroadphaseProxy::AllFilter ^ (kGroupStatic | kGroupCharacter);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger()) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    group = kGroupTrigger;
    mask = 0;
  } else if (c.isBodyLike()) {
    flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    group = kGroupCharacter;
    mask = kGroupDynamic;
  }
  c.object_->setCollisionFlags(flags);
  placeStandalone(c, pose);
  dynamics.addCollisionObject(c.object_.get(), group, mask);
  // Bullet refreshes the box of every awake object on every step; a fixed volume's box changes
  // only when the sync above moves it, which refreshes it itself. Asleep, it still meets awake bodies.
  if (c.isBodyLike()) c.object_->setActivationState(DISABLE_DEACTIVATION);
  else c.object_->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::detachCollider(Collider& c) {
  if (c.object_) {
    dynamics.removeCollisionObject(c.object_.get());
    c.object_.reset();
  }
  if (Rigidbody* b = c.body_) {
    if (c.compoundIndex_ >= 0) {
      auto& m = b->compoundMembers_;
      m.erase(m.begin() + c.compoundIndex_);
      for (std::size_t i = 0; i < m.size(); ++i) m[i]->compoundIndex_ = static_cast<int>(i);
      rebuildCompound(*b);  // before the shape goes: the old compound points at it
    } else {
      std::erase(b->riders_, &c);
    }
  }
  c.body_ = nullptr;
  c.compoundIndex_ = -1;
  c.shape_.reset();
}

void PhysicsWorld::Impl::configureBody(Rigidbody& b) {
  btRigidBody& r = *b.body_;
  int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  const bool hasShape = !b.compoundMembers_.empty();
  // Asleep as kinematic, its start pose was not kept (see pushBody).
  if (b.stepsAsKinematic_ && !kinematicAwake) r.setInterpolationWorldTransform(r.getWorldTransform());
  b.stepsAsKinematic_ = b.isKinematic_ || (!b.useGravity_ && (b.constraints_ & RigidbodyConstraints::FreezeAll) ==
                                                                   RigidbodyConstraints::FreezeAll);
  setFree(b, !b.stepsAsKinematic_);
  if (b.stepsAsKinematic_) {
    r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    r.setMassProps(0, btVector3(0, 0, 0));
    r.setLinearVelocity(btVector3(0, 0, 0));
    r.setAngularVelocity(btVector3(0, 0, 0));
    r.forceActivationState(kinematicAwake ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  } else {
    r.setCollisionFlags(flags);
    btVector3 inertia(1, 1, 1);
    if (hasShape) b.compound_->calculateLocalInertia(b.mass_, inertia);
    r.setMassProps(b.mass_, inertia);
    r.forceActivationState(ACTIVE_TAG);
    r.activate(true);
  }
  r.updateInertiaTensor();
  if (b.useGravity_) {
    r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(dynamics.getGravity());
  } else {
    r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(btVector3(0, 0, 0));
  }
  auto on = [&](RigidbodyConstraints f) { return any(b.constraints_ & f) ? 0.0f : 1.0f; };
  r.setLinearFactor(btVector3(on(RigidbodyConstraints::FreezePositionX), on(RigidbodyConstraints::FreezePositionY),
                              on(RigidbodyConstraints::FreezePositionZ)));
  r.setAngularFactor(btVector3(on(RigidbodyConstraints::FreezeRotationX), on(RigidbodyConstraints::FreezeRotationY),
                               on(RigidbodyConstraints::FreezeRotationZ)));
  r.setDamping(0, 0);  // drag is applied by the step, per second
  // Continuous bodies are swept by the step itself (Bullet's own sweep skips compound shapes).
  r.setCcdMotionThreshold(0);
  b.ccdRadius_ = 0;
  if (b.collisionDetection_ == CollisionDetection::Continuous && hasShape) {
    btVector3 mn, mx;
    b.compound_->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 half = (mx - mn) * 0.5f;
    b.ccdRadius_ = std::max(0.005f, std::min({half.x(), half.y(), half.z()}) * 0.9f);
  }
  keepLocalBox(b);
}

void PhysicsWorld::Impl::setFree(Rigidbody& b, bool free) {
  if (free == (b.freeSlot_ >= 0)) return;
  if (free) {
    b.freeSlot_ = static_cast<int>(freeBodies.size());
    freeBodies.push_back(&b);
    return;
  }
  const auto i = static_cast<std::size_t>(b.freeSlot_);
  freeBodies[i] = freeBodies.back();
  freeBodies[i]->freeSlot_ = b.freeSlot_;
  freeBodies.pop_back();
  b.freeSlot_ = -1;
}

void PhysicsWorld::Impl::wakeKinematicIfNeeded() {
  // Free bodies are the only ones in the dynamic group: what a kinematic or frozen body pairs with.
  const bool awake = broadphase.canPair(kGroupFrozen, kGroupDynamic, false);
  if (awake == kinematicAwake) return;
  kinematicAwake = awake;
  for (Rigidbody* b : bodies) {
    if (!b->stepsAsKinematic_) continue;
    btRigidBody& r = *b->body_;
    r.forceActivationState(awake ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Asleep, its moves were placements: no sweep from an old pose on waking.
    if (awake) r.setInterpolationWorldTransform(r.getWorldTransform());
  }
}

void PhysicsWorld::Impl::queueMove(Rigidbody& b) {
  if (b.queuedMove_) return;
  b.queuedMove_ = true;
  movedBodies.push_back(&b);
}

void PhysicsWorld::Impl::rebuildCompound(Rigidbody& b) {
  btRigidBody& r = *b.body_;
  const bool inWorld = r.isInWorld();
  if (inWorld) dynamics.removeRigidBody(&r);
  auto compound = std::make_unique<BodyShape>(true, static_cast<int>(b.compoundMembers_.size()));
  Pose bodyPose = worldPose(*b.host_);
  btTransform inverseBody = toBt(bodyPose.position, bodyPose.rotation).inverse();
  for (Collider* c : b.compoundMembers_) {
    Pose p = worldPose(*c->host_);
    compound->addChildShape(inverseBody * shapeTransform(*c, p), c->shape_.get());
  }
  r.setCollisionShape(b.compoundMembers_.empty() ? b.emptyShape_.get() : static_cast<btCollisionShape*>(compound.get()));
  b.ownMembers_ = static_cast<int>(
      std::count_if(b.compoundMembers_.begin(), b.compoundMembers_.end(), [&](Collider* c) { return c->host_ == b.host_; }));
  b.syncedScale_ = absScale(bodyPose.scale);
  b.compound_ = std::move(compound);
  configureBody(b);
  if (inWorld || b.physics_) {
    int group = b.isKinematic_ ? kGroupStatic : kGroupDynamic;
    int mask = b.isKinematic_ ? (btBroadphaseProxy::AllFilter ^ (kGroupStatic | kGroupCharacter)) : btBroadphaseProxy::AllFilter;
    if (!b.isKinematic_ && (b.constraints_ & RigidbodyConstraints::FreezeAll) == RigidbodyConstraints::FreezeAll) {
      group = kGroupFrozen;
      mask = kGroupDynamic;
    }
    dynamics.addRigidBody(&r, group, mask);
    if (!b.useGravity_) r.setGravity(btVector3(0, 0, 0));
  }
  b.proxy_ = r.getBroadphaseHandle();
}

// The compound's own box in the body's frame, as Bullet makes a compound's world box from it.
void PhysicsWorld::Impl::keepLocalBox(Rigidbody& b) {
  b.ownBox_ = b.stepsAsKinematic_ && !b.compoundMembers_.empty();
  if (!b.ownBox_) return;
  const auto& shape = static_cast<const BodyShape&>(*b.compound_);
  btVector3 half = btScalar(0.5) * (shape.localBoxMax() - shape.localBoxMin());
  const btVector3 centre = btScalar(0.5) * (shape.localBoxMax() + shape.localBoxMin());
  half += btVector3(shape.getMargin(), shape.getMargin(), shape.getMargin());
  b.boxHalf_ = fromBt(half);
  b.boxCentre_ = fromBt(centre);
}

void PhysicsWorld::Impl::refreshBodyBox(Rigidbody& b) {
  // Bodies stepped as kinematic are awake exactly while kinematicAwake (set only here).
  if (!b.ownBox_) {
    refreshBox(*b.body_);
    return;
  }
  if (!b.proxy_ || (stepFollows && kinematicAwake)) return;
  // Bullet's box of a compound moved to `t`, widened by the contact threshold as its own pass does.
  const btTransform& t = b.body_->getWorldTransform();
  const btMatrix3x3 abs = t.getBasis().absolute();
  const btVector3 centre = t(toBt(b.boxCentre_));
  const btVector3 extent = toBt(b.boxHalf_).dot3(abs[0], abs[1], abs[2]);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  btVector3 mn = centre - extent, mx = centre + extent;
  mn -= threshold;
  mx += threshold;
  // Bullet's own pass takes a body out of the simulation whose box is absurdly large.
  if (!((mx - mn).length2() < btScalar(1e12))) {
    dynamics.updateSingleAabb(b.body_.get());
    return;
  }
  broadphase.setAabb(b.proxy_, mn, mx, &dispatcher);
}

void PhysicsWorld::Impl::endPairsOf(const Collider& c) {
  std::erase_if(pairs, [&](const auto& kv) { return kv.second.a == &c || kv.second.b == &c; });
}

void PhysicsWorld::Impl::pushBody(Rigidbody& b) {
  btRigidBody& r = *b.body_;
  const GameObject& o = *b.host_;
  if (b.ownMembers_ > 0 && absScale(o.lossyScale()) != b.syncedScale_) {
    b.syncedScale_ = absScale(o.lossyScale());
    for (Collider* c : b.compoundMembers_)
      if (c->host_ == b.host_) rescaled.push_back(c);
  }
  const Vec3 position = o.position();
  const Quat rotation = o.rotation();
  const bool moved = position != b.syncedPosition_ || rotation != b.syncedRotation_;
  if (!(moved || b.pendingMove_ || b.pendingRotate_)) return;
  const btTransform t = toBt(b.pendingMove_ ? b.movePosition_ : position, b.pendingRotate_ ? b.moveRotation_ : rotation);
  // Straight into the pose: Bullet's setter also counts a revision nothing here reads, a cache
  // line of its own.
  r.getWorldTransform() = t;
  // A kinematic body keeps its previous pose as the start of this step's sweep, so that it
  // gets a velocity and pushes; a dynamic body is placed. With nothing to push, all are placed;
  // asleep, a kinematic-stepped body's start pose is read by nothing and is reset on waking.
  if (!b.stepsAsKinematic_) {
    r.setInterpolationWorldTransform(t);
    r.activate(true);
  } else if (kinematicAwake && (!b.isKinematic_ || moved)) {
    r.setInterpolationWorldTransform(t);
  }
  refreshBodyBox(b);
  b.syncedPosition_ = position;
  b.syncedRotation_ = rotation;
}

void PhysicsWorld::Impl::pushPoses() {
  const float dt = world.time().fixedDeltaTime;
  for (Rigidbody* b : movedBodies) pushBody(*b);
  for (Rigidbody* b : freeBodies) {
    btRigidBody& r = *b->body_;
    if (!r.isActive()) continue;
    if (b->drag_ > 0) r.setLinearVelocity(r.getLinearVelocity() * std::max(0.0f, 1.0f - b->drag_ * dt));
    if (b->angularDrag_ > 0)
      r.setAngularVelocity(r.getAngularVelocity() * std::max(0.0f, 1.0f - b->angularDrag_ * dt));
  }
  // Only the bodies and volumes whose objects moved since the last step: resting bodies and
  // static scenery cost nothing here.
  rescaled.clear();
  reshaped.clear();
  // Each moved object is synced a few places after the take hands it over, its memory asked for
  // in stages meanwhile, each once the one before has arrived: the slot of its body in its list of
  // behaviours, the body's own fields, then its Bullet pose and broadphase entry. Without it each
  // object of a crowd was a chain of waits, one read behind another. In order all the same.
  constexpr std::size_t kDepth = 9, kStage = 3;
  struct Pending {
    GameObject* object;
    const std::shared_ptr<Behaviour>* slot;  // its first body's, or null
  };
  Pending ring[kDepth];
  std::size_t taken = 0;
  world.takeMovedObjects([&](GameObject& o) {
    const std::shared_ptr<Behaviour>* slot = firstBodySlot(o);
    if (slot) __builtin_prefetch(slot);
    if (taken >= kStage)
      if (const auto* s1 = ring[(taken - kStage) % kDepth].slot)
        prefetchBytes(&static_cast<const Rigidbody*>(s1->get())->physics_, kSyncedBytes);
    if (taken >= 2 * kStage)
      if (const auto* s2 = ring[(taken - 2 * kStage) % kDepth].slot) {
        const auto* b = static_cast<const Rigidbody*>(s2->get());
        if (b->body_) prefetchBytes(&b->body_->getWorldTransform(), sizeof(btTransform));
        if (b->proxy_) prefetchBytes(b->proxy_, sizeof(btBroadphaseProxy));
      }
    if (taken >= kDepth) syncObject(*ring[taken % kDepth].object);
    ring[taken % kDepth] = {&o, slot};
    ++taken;
  });
  for (std::size_t i = taken > kDepth ? taken - kDepth : 0; i < taken; ++i) syncObject(*ring[i % kDepth].object);
  for (Rigidbody* b : reshaped) {
    b->compound_->recalculateLocalAabb();
    keepLocalBox(*b);
    refreshBodyBox(*b);
  }
  for (Collider* c : rescaled)
    if (c->physics_) c->physics_->rebuildCollider(*c);
}

const std::shared_ptr<Behaviour>* PhysicsWorld::Impl::firstBodySlot(const GameObject& o) {
  const auto& behaviours = o.behaviours();
  const std::size_t n = std::min<std::size_t>(behaviours.size(), 64);
  for (std::size_t i = 0; i < n; ++i)
    if (o.mayBeBody(i)) return &behaviours[i];
  return nullptr;
}

void PhysicsWorld::Impl::syncObject(GameObject& o) {
  // Each body and collider of ours hosted here holds one watch on the object: once that many are
  // found, the rest of its behaviours (animators, brains, agents) need not be looked at. The body
  // comes first and stands for its own members here, which then are not read at all.
  int left = o.moveWatchers();
  const auto& behaviours = o.behaviours();
  for (std::size_t i = 0; i < behaviours.size() && left > 0; ++i) {
    if (!o.mayBeBody(i)) continue;
    // The first 64 slots' bits are exact: no need to ask the behaviour what it is.
    Rigidbody* b = i < 64 ? static_cast<Rigidbody*>(behaviours[i].get()) : behaviours[i]->asRigidbody();
    assert(b == behaviours[i]->asRigidbody());
    if (b && b->physics_ && b->host_ == &o) {
      pushBody(*b);
      left -= 1 + b->ownMembers_;
    }
  }
  for (std::size_t i = 0; i < behaviours.size() && left > 0; ++i) {
    if (!o.mayBePhysics(i) || (i < 64 && o.mayBeBody(i))) continue;
    Collider* c = behaviours[i]->asCollider();
    if (c && c->physics_ && c->host_ == &o && !(c->compoundIndex_ >= 0 && c->body_->host_ == &o)) {
      syncCollider(c);
      --left;
    }
  }
}

void PhysicsWorld::Impl::syncCollider(Collider* c) {
  {
    Pose p = worldPose(*c->host_);
    if (absScale(p.scale) != c->syncedScale_) {
      rescaled.push_back(c);
      return;
    }
    if (samePose(p, c->syncedPosition_, c->syncedRotation_)) return;
    c->syncedPosition_ = p.position;
    c->syncedRotation_ = p.rotation;
    if (c->object_) {
      placeStandalone(*c, p);
    } else if (c->compoundIndex_ >= 0 && c->host_ != c->body_->host_) {
      Rigidbody& b = *c->body_;
      Pose bp = worldPose(*b.host_);
      btTransform rel = toBt(bp.position, bp.rotation).inverse() * shapeTransform(*c, p);
      // The compound's box is made again once for all its moved parts, after the pass.
      b.compound_->updateChildTransform(c->compoundIndex_, rel, false);
      if (std::find(reshaped.begin(), reshaped.end(), &b) == reshaped.end()) reshaped.push_back(&b);
    }
  }
}

void PhysicsWorld::Impl::pullPose(Rigidbody& b) {
  const btTransform& t = b.body_->getWorldTransform();
  GameObject& o = *b.host_;
  o.setPosition(fromBt(t.getOrigin()));
  o.setRotation(fromBt(t.getRotation()));
  b.syncedPosition_ = o.position();
  b.syncedRotation_ = o.rotation();
}

// Only bodies the step could have moved: those it simulates while awake, and those given a move.
void PhysicsWorld::Impl::pullPoses() {
  for (Rigidbody* b : movedBodies) {
    b->queuedMove_ = false;
    if (!(b->pendingMove_ || b->pendingRotate_)) continue;
    b->pendingMove_ = b->pendingRotate_ = false;
    if (b->stepsAsKinematic_ || !b->body_->isActive()) pullPose(*b);  // else in the pass below
  }
  movedBodies.clear();
  for (Rigidbody* b : freeBodies)
    if (b->body_->isActive()) pullPose(*b);
}

namespace {
struct ContinuousSweep final : btCollisionWorld::ClosestConvexResultCallback {
  explicit ContinuousSweep(const btCollisionObject* me)
      : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), self(me) {
    m_collisionFilterGroup = kGroupDynamic;
    m_collisionFilterMask = btBroadphaseProxy::AllFilter;
  }
  const btCollisionObject* self;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self && o->hasContactResponse() && ClosestConvexResultCallback::needsCollision(proxy);
  }
};
}  // namespace

void PhysicsWorld::Impl::beginContinuous() {
  sweeps.clear();
  for (Rigidbody* b : freeBodies)
    if (b->ccdRadius_ > 0 && b->body_->isActive())
      sweeps.push_back({b, b->body_->getWorldTransform().getOrigin()});
}

void PhysicsWorld::Impl::endContinuous() {
  for (const SweepStart& s : sweeps) {
    btRigidBody& r = *s.body->body_;
    btTransform t = r.getWorldTransform();
    const btVector3 motion = t.getOrigin() - s.from;
    const float radius = s.body->ccdRadius_;
    // Slower than about half its size per step, the contacts of the next step catch it.
    if (motion.length2() < radius * radius * 0.25f) continue;
    btSphereShape ball(radius);
    ContinuousSweep cb(&r);
    dynamics.convexSweepTest(&ball, btTransform(t.getRotation(), s.from), t, cb, 0.0f);
    if (!cb.hasHit()) continue;
    // Stop where it first touched, and drop the speed into the surface so the next step does not
    // carry it through.
    t.setOrigin(s.from + motion * cb.m_closestHitFraction);
    r.setWorldTransform(t);
    r.setInterpolationWorldTransform(t);
    const btVector3 n = cb.m_hitNormalWorld.normalized();
    const btVector3 v = r.getLinearVelocity();
    const float into = v.dot(n);
    if (into < 0) r.setLinearVelocity(v - n * into);
    dynamics.updateSingleAabb(&r);
  }
}

void PhysicsWorld::Impl::findTriggerPairs() {
  for (auto& kv : pairs) kv.second.seen = false;
  for (std::size_t ti = 0; ti < triggers.size(); ++ti) {
    Collider& t = *triggers[ti];
    if (!t.object_) continue;
    Pose p = worldPose(*t.host_);
    if (!samePose(p, t.syncedPosition_, t.syncedRotation_)) {
      t.syncedPosition_ = p.position;
      t.syncedRotation_ = p.rotation;
      placeStandalone(t, p);
    }
    btVector3 mn, mx;
    t.object_->getCollisionShape()->getAabb(t.object_->getWorldTransform(), mn, mx);
    candidates.clear();
    CollectNearBox collect(candidates, mn, mx);
    walkBroadphase(*this, mn, mx, collect);
    for (const btCollisionObject* o : candidates) {
      if (o == t.object_.get()) continue;
      const bool isBody = o->getUserIndex() == kOwnerBody;
      Collider* single = isBody ? nullptr : PhysicsWorld::Impl::colliderOf(o, -1);
      if (!isBody && !single) continue;
      if (isBody) {
        auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
        if (rb == t.body_) continue;
      } else {
        // A pair of triggers is tested once, from the lower id.
        if (single->isTrigger() && single->id_ < t.id_) continue;
        if (single->host_ == t.host_ || (t.body_ && single->body_ == t.body_)) continue;
        const bool anyBody = t.body_ || t.isBodyLike() || single->body_ || single->isBodyLike();
        if (!anyBody) continue;
      }
      int parts[kMaxParts];
      TouchingParts touching(o, parts, kMaxParts);
      dynamics.contactPairTest(t.object_.get(), const_cast<btCollisionObject*>(o), touching);
      for (int i = 0; i < touching.count; ++i) {
        Collider* other = isBody ? PhysicsWorld::Impl::colliderOf(o, parts[i]) : single;
        if (!other) continue;
        Collider* lo = t.id_ < other->id_ ? &t : other;
        Collider* hi = lo == &t ? other : &t;
        const std::uint64_t key = (static_cast<std::uint64_t>(lo->id_) << 32) | hi->id_;
        auto it = pairs.find(key);
        if (it == pairs.end()) {
          pairs.emplace(key, TriggerPair{lo, hi, lo->id_, hi->id_, true});
          events.push_back({Ref<Collider>(sharedOf(*lo)), Ref<Collider>(sharedOf(*hi)), true});
        } else {
          it->second.seen = true;
        }
      }
    }
  }
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    events.push_back({Ref<Collider>(sharedOf(*it->second.a)), Ref<Collider>(sharedOf(*it->second.b)), false});
    it = pairs.erase(it);
  }
}

void PhysicsWorld::Impl::dispatchTriggerEvents() {
  PhysicsWorld* self = nullptr;
  if (!events.empty()) self = events.front().a->physics_;
  auto callSide = [&](Collider& me, Collider& other, bool enter) {
    receivers.clear();
    for (const auto& b : me.host_->behaviours()) receivers.push_back(b);
    if (me.body_ && me.body_->host_ != me.host_)
      for (const auto& b : me.body_->host_->behaviours()) receivers.push_back(b);
    for (const auto& r : receivers) {
      if (r->destroyed() || !r->awakened()) continue;
      if (enter) r->onTriggerEnter(other);
      else r->onTriggerExit(other);
    }
  };
  // Handlers may disable or destroy colliders; a collider that left the physics has ended its
  // pairs and gets no further calls.
  auto live = [&](const Ref<Collider>& c) { return c.alive() && c->physics_ == self && self; };
  for (std::size_t i = 0; i < events.size(); ++i) {
    TriggerEvent& e = events[i];
    if (!live(e.a) || !live(e.b)) continue;
    callSide(*e.a, *e.b, e.enter);
    if (!live(e.a) || !live(e.b)) continue;
    callSide(*e.b, *e.a, e.enter);
  }
  events.clear();
  receivers.clear();
}

// PhysicsWorld ------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::of(World& world) {
  if (auto* p = world.system<PhysicsWorld>()) return *p;
  return world.addSystem(std::make_unique<PhysicsWorld>(world));
}

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->dynamics.getGravity()); }
void PhysicsWorld::setGravity(Vec3 g) { impl_->dynamics.setGravity(toBt(g)); }

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::rigidbodyCount() const { return static_cast<int>(impl_->bodies.size()); }

void PhysicsWorld::addCollider(Collider& c) {
  if (c.physics_ || c.destroyed() || c.go().isTemplate() || !c.isActiveAndEnabled()) return;
  Impl& m = *impl_;
  c.physics_ = this;
  c.host_ = &c.go();
  m.world.watchMoves(*c.host_);
  c.id_ = ++m.nextId;
  c.slot_ = static_cast<int>(m.colliders.size());
  m.colliders.push_back(&c);
  if (c.isTrigger()) {
    c.triggerSlot_ = static_cast<int>(m.triggers.size());
    m.triggers.push_back(&c);
  }
  m.attachCollider(c);
  if (c.compoundIndex_ >= 0) m.rebuildCompound(*c.body_);
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (c.physics_ != this) return;
  Impl& m = *impl_;
  m.endPairsOf(c);
  m.detachCollider(c);
  auto removeAt = [](std::vector<Collider*>& list, int& slot, auto member) {
    std::size_t i = static_cast<std::size_t>(slot);
    list[i] = list.back();
    list[i]->*member = slot;
    list.pop_back();
    slot = -1;
  };
  removeAt(m.colliders, c.slot_, &Collider::slot_);
  if (c.triggerSlot_ >= 0) removeAt(m.triggers, c.triggerSlot_, &Collider::triggerSlot_);
  m.world.unwatchMoves(*c.host_);
  c.physics_ = nullptr;
  c.host_ = nullptr;
}

void PhysicsWorld::rebuildCollider(Collider& c) {
  if (c.physics_ != this) return;
  removeCollider(c);
  addCollider(c);
}

void PhysicsWorld::addBody(Rigidbody& b) {
  if (b.physics_ || b.destroyed() || b.go().isTemplate() || !b.isActiveAndEnabled()) return;
  Impl& m = *impl_;
  b.physics_ = this;
  b.host_ = &b.go();
  b.slot_ = static_cast<int>(m.bodies.size());
  m.bodies.push_back(&b);
  m.world.watchMoves(*b.host_);  // its pose is pushed when its object moves
  Pose p = worldPose(b.go());
  b.syncedPosition_ = p.position;
  b.syncedRotation_ = p.rotation;
  b.emptyShape_ = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, b.emptyShape_.get(), btVector3(1, 1, 1));
  info.m_startWorldTransform = toBt(p.position, p.rotation);
  b.body_ = std::make_unique<btRigidBody>(info);
  b.body_->setUserPointer(&b);
  b.body_->setUserIndex(kOwnerBody);
  // Volumes below that now belong to this body move over from wherever they were.
  for (auto& c : b.go().getComponentsInChildren<Collider>(true)) {
    if (!c->physics_ || Impl::nearestBody(*c) == c->body_) continue;
    m.endPairsOf(*c);
    m.detachCollider(*c);
    m.attachCollider(*c);
  }
  m.rebuildCompound(b);
  b.body_->setLinearVelocity(toBt(b.velocity_));
  b.body_->setAngularVelocity(toBt(b.angularVelocity_));
}

void PhysicsWorld::removeBody(Rigidbody& b) {
  if (b.physics_ != this) return;
  Impl& m = *impl_;
  b.velocity_ = fromBt(b.body_->getLinearVelocity());
  b.angularVelocity_ = fromBt(b.body_->getAngularVelocity());
  m.dynamics.removeRigidBody(b.body_.get());
  b.proxy_ = nullptr;
  b.ownBox_ = false;
  m.setFree(b, false);
  if (b.queuedMove_) std::erase(m.movedBodies, &b);
  b.queuedMove_ = b.pendingMove_ = b.pendingRotate_ = false;
  std::vector<Collider*> members = b.compoundMembers_;
  members.insert(members.end(), b.riders_.begin(), b.riders_.end());
  b.compoundMembers_.clear();
  b.riders_.clear();
  b.ownMembers_ = 0;
  b.physics_ = nullptr;
  std::size_t i = static_cast<std::size_t>(b.slot_);
  m.bodies[i] = m.bodies.back();
  m.bodies[i]->slot_ = b.slot_;
  m.bodies.pop_back();
  b.slot_ = -1;
  // The members fall back to a body above, or become static; those going away anyway stay out.
  for (Collider* c : members) {
    c->body_ = nullptr;
    c->compoundIndex_ = -1;
    m.endPairsOf(*c);
    m.detachCollider(*c);
    if (!c->destroyed() && c->isActiveAndEnabled()) m.attachCollider(*c);
    else removeCollider(*c);
    if (c->physics_ && c->compoundIndex_ >= 0) m.rebuildCompound(*c->body_);
  }
  b.body_.reset();
  b.compound_.reset();
  b.emptyShape_.reset();
  m.world.unwatchMoves(*b.host_);
  b.host_ = nullptr;
}

void PhysicsWorld::rebuildBody(Rigidbody& b) {
  if (b.physics_ != this) return;
  impl_->rebuildCompound(b);
}

void PhysicsWorld::syncTransforms() { impl_->pushPoses(); }

void PhysicsWorld::simulate(float dt) {
  Impl& m = *impl_;
  // Bullet skips a step of (almost) no time, and with it the boxes: then the sync makes them all.
  m.dynamics.stepShort = m.dynamics.canStepShort(!m.freeBodies.empty());
  m.stepFollows = dt > 1e-6f && !m.dynamics.stepShort;
  m.wakeKinematicIfNeeded();
  m.pushPoses();
  m.stepFollows = false;
  m.beginContinuous();
  m.dynamics.stepSimulation(dt, 0, dt);
  m.endContinuous();
  m.pullPoses();
  m.findTriggerPairs();
  m.dispatchTriggerEvents();
}

void PhysicsWorld::objectRemoved(GameObject& object) {
  for (const auto& b : object.behaviours()) {
    if (auto* c = dynamic_cast<Collider*>(b.get())) removeCollider(*c);
    else if (auto* rb = dynamic_cast<Rigidbody*>(b.get())) removeBody(*rb);
  }
}

// Queries -----------------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                QueryTriggers triggers) {
  Vec3 dir;
  if (!prepareRay(direction, maxDistance, dir)) return std::nullopt;
  btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
  ClosestRay cb({mask, triggers == QueryTriggers::Collide});
  impl_->dynamics.rayTest(from, to, cb);
  if (!cb.collider) return std::nullopt;
  return makeHit(cb.collider, origin, dir, cb.m_closestHitFraction * maxDistance, cb.normal);
}

int PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                             LayerMask mask, QueryTriggers triggers) {
  out.clear();
  Vec3 dir;
  if (!prepareRay(direction, maxDistance, dir)) return 0;
  thread_local std::vector<RawHit> raw;
  raw.clear();
  AllRay cb({mask, triggers == QueryTriggers::Collide}, raw);
  impl_->dynamics.rayTest(toBt(origin), toBt(origin + dir * maxDistance), cb);
  std::sort(raw.begin(), raw.end(), [](const RawHit& a, const RawHit& b) { return a.fraction < b.fraction; });
  for (const RawHit& h : raw) out.push_back(makeHit(h.collider, origin, dir, h.fraction * maxDistance, h.normal));
  return static_cast<int>(out.size());
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  raycastAll(origin, direction, maxDistance, out, mask, triggers);
  return out;
}

std::optional<RaycastHit> PhysicsWorld::linecast(Vec3 from, Vec3 to, LayerMask mask, QueryTriggers triggers) {
  return raycast(from, to - from, distance(from, to), mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   LayerMask mask, QueryTriggers triggers) {
  Vec3 dir;
  if (!prepareRay(direction, maxDistance, dir) || !(radius > 0.0f)) return std::nullopt;
  btSphereShape ball(radius);
  ClosestSweep cb({mask, triggers == QueryTriggers::Collide});
  btTransform from(btQuaternion::getIdentity(), toBt(origin));
  btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * maxDistance));
  impl_->dynamics.convexSweepTest(&ball, from, to, cb);
  if (!cb.collider) return std::nullopt;
  RaycastHit h = makeHit(cb.collider, origin, dir, cb.m_closestHitFraction * maxDistance, cb.normal);
  h.point = fromBt(cb.point);
  return h;
}

namespace {

// The volumes touching or inside a ball, handed to `take` candidate by candidate in the
// broadphase's order (a body's parts in the order its test finds them); `take` returns true to
// end the query. `worth(o)` is asked first of each candidate that passes the filter's object test:
// one it turns down is dropped before its exact test.
template <class Worth, class Take>
void overlapBall(PhysicsWorld::Impl& m, Vec3 center, float radius, const QueryFilter& filter, Worth worth, Take take) {
  m.querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
  m.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  btVector3 mn, mx;
  m.querySphere.getAabb(m.queryObject.getWorldTransform(), mn, mx);
  m.candidates.clear();
  CollectNearBall collect(m.candidates, toBt(center), std::max(radius, 1e-4f));
  walkBroadphase(m, mn, mx, collect);
  const btVector3 ball = toBt(center);
  // Whether a convex shape's bounding ball lies wholly inside the query ball (1), wholly apart
  // from it (0), or across its surface (-1): a wide search ball holds whole bodies.
  auto bounds = [&](const btCollisionShape& shape, const btTransform& t) {
    btVector3 local;
    btScalar r;
    shape.getBoundingSphere(local, r);
    const btScalar d = (t * local - ball).length();
    return d + r <= radius ? 1 : d > radius + r ? 0 : -1;
  };
  for (const btCollisionObject* o : m.candidates) {
    if (!filter.acceptsObject(o) || !worth(o)) continue;
    const btCollisionShape* shape = o->getCollisionShape();
    if (o->getUserIndex() == kOwnerCollider && shape->isConcave()) {
      Collider* c = PhysicsWorld::Impl::colliderOf(o, -1);
      if (!c || !filter.accepts(*c)) continue;
      BallTouchesFaces faces;
      faces.centre = o->getWorldTransform().invXform(ball);
      faces.radius2 = radius * radius;
      // First the faces straight above and below the centre (a ball resting on the ground touches
      // those), then everything in reach.
      const auto* concave = static_cast<const btConcaveShape*>(shape);
      const btScalar narrow = std::min(radius, 0.5f);
      const btVector3 column(narrow, radius, narrow), reach(radius, radius, radius);
      concave->processAllTriangles(&faces, faces.centre - column, faces.centre + column);
      if (!faces.touches && narrow < radius)
        concave->processAllTriangles(&faces, faces.centre - reach, faces.centre + reach);
      if (faces.touches && take(*c)) return;
      continue;
    }
    // Convex volumes decided by their bounding balls skip the exact test.
    int decided = -1;
    if (o->getUserIndex() == kOwnerBody && shape->isCompound()) {
      const auto& compound = *static_cast<const btCompoundShape*>(shape);
      const int n = compound.getNumChildShapes();
      int inside[kMaxParts];
      int count = 0;
      decided = 1;
      for (int i = 0; i < n; ++i) {
        const int side = bounds(*compound.getChildShape(i), o->getWorldTransform() * compound.getChildTransform(i));
        if (side < 0) {
          decided = -1;
          break;
        }
        if (side == 1 && count++ < kMaxParts) inside[count - 1] = i;
      }
      if (decided == 1) {
        for (int i = 0, k = 0; i < n && k < count; ++i) {
          // Past the buffer (a body of more parts than it holds), the parts are sided again.
          if (k < kMaxParts ? inside[k] != i
                            : bounds(*compound.getChildShape(i), o->getWorldTransform() * compound.getChildTransform(i)) != 1)
            continue;
          ++k;
          if (Collider* c = PhysicsWorld::Impl::colliderOf(o, i); c && filter.accepts(*c) && take(*c)) return;
        }
      }
    } else if (o->getUserIndex() == kOwnerCollider && shape->isConvex()) {
      decided = bounds(*shape, o->getWorldTransform());
      if (decided == 1)
        if (Collider* c = PhysicsWorld::Impl::colliderOf(o, -1); c && filter.accepts(*c) && take(*c)) return;
    }
    if (decided >= 0) continue;
    int parts[kMaxParts];
    TouchingParts touching(o, parts, kMaxParts);
    m.dynamics.contactPairTest(&m.queryObject, const_cast<btCollisionObject*>(o), touching);
    for (int i = 0; i < touching.count; ++i) {
      Collider* c = PhysicsWorld::Impl::colliderOf(o, parts[i]);
      if (c && filter.accepts(*c) && take(*c)) return;
    }
  }
}

}  // namespace

int PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<Ref<Collider>>& out, LayerMask mask,
                                QueryTriggers triggers) {
  out.clear();
  if (!(radius >= 0.0f)) return 0;
  const QueryFilter filter{mask, triggers == QueryTriggers::Collide};
  overlapBall(
      *impl_, center, radius, filter, [](const btCollisionObject*) { return true; },
      [&](Collider& c) {
        out.emplace_back(sharedOf(c));
        return false;
      });
  return static_cast<int>(out.size());
}

Collider* PhysicsWorld::firstInSphere(Vec3 center, float radius, ColliderTest wanted, LayerMask mask,
                                      QueryTriggers triggers) {
  if (!(radius >= 0.0f)) return nullptr;
  const QueryFilter filter{mask, triggers == QueryTriggers::Collide};
  // A candidate none of whose volumes is wanted can't hold the answer: it is dropped before its
  // exact test (a soldier's search meets mostly the crowd it walks in, and the ground).
  auto worth = [&](const btCollisionObject* o) {
    if (o->getUserIndex() == kOwnerCollider) return wanted(*static_cast<const Collider*>(o->getUserPointer()));
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape->isCompound()) return false;  // a body without parts reports nothing
    const int n = static_cast<const btCompoundShape*>(shape)->getNumChildShapes();
    for (int i = 0; i < n; ++i)
      if (Collider* c = Impl::colliderOf(o, i); c && filter.accepts(*c) && wanted(*c)) return true;
    return false;
  };
  Collider* found = nullptr;
  overlapBall(*impl_, center, radius, filter, worth, [&](Collider& c) {
    if (!wanted(c)) return false;
    found = &c;
    return true;
  });
  return found;
}

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask,
                                                       QueryTriggers triggers) {
  std::vector<Ref<Collider>> out;
  overlapSphere(center, radius, out, mask, triggers);
  return out;
}

}  // namespace engine
