#pragma once
// The physics of one World, on Bullet: owns the simulation, keeps it in step with the scene's
// transforms, reports trigger entries and answers ray, sweep and overlap queries.
//
// Each physics step: poses of objects that game code moved are pushed to Bullet, the simulation
// advances, dynamic bodies write their poses back to their objects, then trigger pairs are found
// and their enter/exit calls made. Queries see the poses of the last step (or of syncTransforms()).

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/math.h"
#include "engine/physics/collider.h"
#include "engine/ref.h"
#include "engine/world.h"

namespace engine {

class Rigidbody;

// Bit i selects layer i.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = ~0u;
constexpr LayerMask layerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

enum class QueryTriggers { Ignore, Collide };

// Rays and sweeps longer than this are cut to it, units.
inline constexpr float kMaxQueryDistance = 100000.0f;

struct RaycastHit {
  Vec3 point;           // world units
  Vec3 normal;          // unit, facing the ray
  float distance = 0;   // from the ray origin (sweeps: along the sweep), units
  Ref<Collider> collider;

  Ref<Rigidbody> rigidbody() const;
};

class PhysicsWorld final : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world's physics, created and added on first use.
  static PhysicsWorld& of(World& world);

  // Units per second squared; (0, -9.81, 0) unless set.
  Vec3 gravity() const;
  void setGravity(Vec3 g);

  // The first volume along the ray, if any within maxDistance. `direction` need not be unit length.
  // A ray that starts inside a volume does not hit that volume.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kMaxQueryDistance,
                                    LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kMaxQueryDistance,
                                    LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore) {
    return raycast(ray.origin, ray.direction, maxDistance, mask, triggers);
  }
  // Every volume along the ray, once each (its nearest hit), nearest first.
  std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kMaxQueryDistance,
                                     LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // The same into `out` (cleared first), so that a caller reusing `out` does not allocate. Returns
  // the number of hits.
  int raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                 LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // The first volume between two points.
  std::optional<RaycastHit> linecast(Vec3 from, Vec3 to, LayerMask mask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore);
  // The first volume met by a ball of `radius` swept along the ray; `distance` is how far the
  // ball's centre travelled. Volumes the ball starts in are not reported.
  std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction,
                                       float maxDistance = kMaxQueryDistance, LayerMask mask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
  // Every volume touching or inside the ball, in the broadphase's (deterministic) order.
  std::vector<Ref<Collider>> overlapSphere(Vec3 center, float radius, LayerMask mask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::Ignore);
  int overlapSphere(Vec3 center, float radius, std::vector<Ref<Collider>>& out, LayerMask mask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore);
  // The first volume of overlapSphere's list for which `wanted(const Collider&)` holds, or null:
  // the volume a first-match loop over that list finds, without the exact shape tests of the
  // volumes ahead of it that `wanted` turns down (a search in a crowd meets many it doesn't want).
  // `wanted` may be asked about a volume more than once, in any order; it must give the same
  // answer each time and must neither query nor change the world.
  template <class Wanted>
  Collider* overlapSphereFirst(Vec3 center, float radius, Wanted&& wanted, LayerMask mask = kAllLayers,
                               QueryTriggers triggers = QueryTriggers::Ignore) {
    using W = std::remove_reference_t<Wanted>;
    const ColliderTest test{const_cast<void*>(static_cast<const void*>(&wanted)),
                            [](void* f, const Collider& c) { return static_cast<bool>((*static_cast<W*>(f))(c)); }};
    return firstInSphere(center, radius, test, mask, triggers);
  }

  // Pushes the poses of objects moved by game code to Bullet now, so that queries made before the
  // next step see them. Costs a pass over every volume; the step does it anyway.
  void syncTransforms();

  int colliderCount() const;
  int rigidbodyCount() const;

  void simulate(float dt) override;
  void objectRemoved(GameObject& object) override;

  // Engine internals: registration by the components, and Bullet access for them and benchmarks.
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void rebuildCollider(Collider& c);
  void addBody(Rigidbody& b);
  void removeBody(Rigidbody& b);
  void rebuildBody(Rigidbody& b);
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  struct ColliderTest {
    void* context;
    bool (*test)(void*, const Collider&);
    bool operator()(const Collider& c) const { return test(context, c); }
  };
  Collider* firstInSphere(Vec3 center, float radius, ColliderTest wanted, LayerMask mask, QueryTriggers triggers);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
