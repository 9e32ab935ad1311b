#pragma once
// Bullet-side helpers shared by the physics sources. Not for game code.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "engine/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }
inline Vec3 absScale(Vec3 s) { return {std::abs(s.x), std::abs(s.y), std::abs(s.z)}; }

// What a Bullet object's user pointer points at.
enum : int { kOwnerNone = 0, kOwnerCollider = 1, kOwnerBody = 2 };

// Broadphase groups. Triggers take part in no broadphase pair (their overlaps are found by the
// trigger pass); static volumes pair only with moving ones.
inline constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
inline constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
inline constexpr int kGroupCharacter = btBroadphaseProxy::KinematicFilter;
inline constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
// Dynamic bodies frozen on every axis, position and rotation: no contact can move them, so they
// pair only with bodies that can be pushed. Against fixed volumes, kinematic bodies, character
// capsules and each other their contacts would change nothing and cost the most (a level's people
// standing on the ground, a crowd passing each other).
inline constexpr int kGroupFrozen = btBroadphaseProxy::DebrisFilter;

struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::one();
};
// The object's cached world pose: no walk up the parents while nothing moved.
inline Pose worldPose(const GameObject& o) { return {o.position(), o.rotation(), o.lossyScale()}; }

inline bool samePose(const Pose& p, Vec3 position, Quat rotation) {
  return p.position == position && p.rotation == rotation;
}


// A body's compound, with its box in the body's frame open to the sync.
struct BodyShape final : btCompoundShape {
  using btCompoundShape::btCompoundShape;
  const btVector3& localBoxMin() const { return m_localAabbMin; }
  const btVector3& localBoxMax() const { return m_localAabbMax; }
};

struct TriggerPair {
  Collider* a;  // lower id
  Collider* b;
  std::uint32_t idA;
  std::uint32_t idB;
  bool seen;
};

struct TriggerEvent {
  Ref<Collider> a;
  Ref<Collider> b;
  bool enter;
};

// Bullet's tree broadphase, except that a new or moved proxy searches the trees for the boxes it
// overlaps only while some other proxy could pair with it by group and mask. The people of a level
// (character capsules, frozen and kinematic bodies, volumes moved by code) pair only with free
// dynamic bodies; with none about, every step's search of every walker found nothing, at a cost
// that grew with the crowd's density. Pairs still form: whichever of two possible partners is
// made or moves later searches and finds the other, as before.
class PairingBroadphase final : public btDbvtBroadphase {
 public:
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;

  // Whether a proxy of this group and mask has a possible partner; `self` counts one proxy of
  // exactly this group and mask as the asker itself.
  bool canPair(int group, int mask, bool self) const;

 private:
  struct Kind {
    int group;
    int mask;
    int count;  // proxies of this group and mask in the broadphase
  };
  std::vector<Kind> kinds_;  // a handful: one per distinct group and mask
  void count(int group, int mask, int by);
};

// Bullet's world, with a short step for the common case of a level whose bodies are all stepped as
// kinematic (its people) and nothing else can move: no free body, joint or action. Then the full
// step's passes over every object (kinematic state, gravity, motion prediction, islands, solver,
// integration, sleeping, forces) change nothing; each still reads or writes every object, which
// for a crowd of thousands was most of the step's memory traffic. The short step keeps what does
// change: the broadphase's own per-step upkeep (its tree's rebalancing and the move of boxes that
// kept still to its fixed tree). The boxes of moved objects are then made by the sync, awake ones
// included (`stepFollows` is false).
class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  int stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) override;
  // Whether the next step may be the short one, given whether any free body is registered.
  bool canStepShort(bool anyFreeBody) const {
    return !anyFreeBody && m_constraints.size() == 0 && m_actions.size() == 0;
  }
  bool stepShort = false;  // set before each step
};

struct PhysicsWorld::Impl {
  explicit Impl(World& w);
  ~Impl();

  // Bullet's pools are made and touched whole at start: 4096 contact manifolds (880 bytes each)
  // and 4096 pair algorithms were 4.3 MB of every process. The levels' frozen people meet
  // nothing; a few hundred pairs is a busy scene. Past the pools Bullet allocates as it goes.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
  }

  World& world;
  btDefaultCollisionConfiguration config{poolSizes()};
  btCollisionDispatcher dispatcher{&config};
  PairingBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld dynamics{&dispatcher, &broadphase, &solver, &config};

  std::vector<Collider*> colliders;  // every registered volume
  std::vector<Collider*> triggers;   // the registered triggers, also in `colliders`
  std::vector<Rigidbody*> bodies;
  // The bodies the step itself can move (not stepped as kinematic): only these have drag, sweeps,
  // and poses to read back. A level's people, moved by their agents, are not among them.
  std::vector<Rigidbody*> freeBodies;
  // Bodies given a movePosition/moveRotation since the last step: their poses are read back too.
  std::vector<Rigidbody*> movedBodies;
  std::uint32_t nextId = 0;

  // Pairs' nodes come from a pool, so a trigger entered after the first pairs were made and ended
  // reuses their memory instead of allocating (declared before the map, which returns its nodes).
  std::pmr::unsynchronized_pool_resource pairNodes;
  std::pmr::unordered_map<std::uint64_t, TriggerPair> pairs{&pairNodes};
  std::vector<TriggerEvent> events;           // reused every step
  std::vector<const btCollisionObject*> candidates;
  // Scratch of the sphere queries' walk of the broadphase trees.
  std::vector<const btDbvtNode*> walkStack;
  std::vector<const btBroadphaseProxy*> walkLeaves;
  std::vector<std::shared_ptr<Behaviour>> receivers;
  struct SweepStart {
    Rigidbody* body;
    btVector3 from;
  };
  std::vector<SweepStart> sweeps;  // continuous bodies of the current step
  std::vector<Collider*> rescaled;  // volumes of the current sync whose shapes are rebuilt
  std::vector<Rigidbody*> reshaped;  // bodies of the current sync whose parts moved

  // Scratch for queries that test one shape against the world.
  btSphereShape querySphere{0.5f};
  btCollisionObject queryObject;

  // The collider behind a Bullet hit; `childIndex` is the compound child for body objects.
  static Collider* colliderOf(const btCollisionObject* o, int childIndex);
  static Rigidbody* nearestBody(const Collider& c);

  void attachCollider(Collider& c);
  void detachCollider(Collider& c);
  void placeStandalone(Collider& c, const Pose& pose);
  void rebuildCompound(Rigidbody& b);
  void configureBody(Rigidbody& b);
  void setFree(Rigidbody& b, bool free);
  // Bodies stepped as kinematic matter to the step only where a free body could meet them (their
  // velocities push it, their activity wakes it). With none about they sleep: Bullet's per-step
  // passes skip them and the sync makes their boxes as they move. Checked before every step.
  bool kinematicAwake = false;
  void wakeKinematicIfNeeded();
  void queueMove(Rigidbody& b);
  void pullPose(Rigidbody& b);
  void pushPoses();
  void pushBody(Rigidbody& b);
  // The box of a moved body, made by the sync unless the step that follows makes it.
  void refreshBodyBox(Rigidbody& b);
  void keepLocalBox(Rigidbody& b);
  // Bullet makes the box of every awake object again at the start of a step: while the sync runs
  // just before one (`stepFollows`), only sleeping objects need theirs made here.
  void refreshBox(btCollisionObject& o);
  bool stepFollows = false;
  void syncCollider(Collider* c);
  // The sync of one moved object: its body, then its colliders the body does not stand for.
  void syncObject(GameObject& o);
  // Where the object's list of behaviours holds its first body (among the first 64), or null.
  static const std::shared_ptr<Behaviour>* firstBodySlot(const GameObject& o);
  // Bytes of a body's fields the sync reads, from physics_ on.
  static constexpr std::size_t kSyncedBytes = 112;
  void pullPoses();
  void beginContinuous();
  void endContinuous();
  void findTriggerPairs();
  void dispatchTriggerEvents();
  void endPairsOf(const Collider& c);
};

}  // namespace engine
