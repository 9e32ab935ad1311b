#pragma once
// A simulated body: moves its object under gravity, forces and contacts, or, when kinematic,
// follows its object (and movePosition/moveRotation) and pushes dynamic bodies out of the way.
// Its shape is every solid Collider on its object and below it that has no nearer Rigidbody.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;
struct btBroadphaseProxy;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
  Force,           // mass * units / s^2, applied over the next step
  Acceleration,    // units / s^2, applied over the next step regardless of mass
  Impulse,         // mass * units / s, applied at once
  VelocityChange,  // units / s, applied at once regardless of mass
};

// Locks of movement along or rotation about world axes. Combine with |.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool any(RigidbodyConstraints c) { return c != RigidbodyConstraints::None; }

enum class CollisionDetection {
  Discrete,    // contacts found at the end of each step; fast movers can pass thin walls
  Continuous,  // the step is swept when a body moves farther than about half its size
};

class Rigidbody : public Behaviour {
 public:
  Rigidbody();
  // Copies the settings and current velocities only; the copy makes its own Bullet body.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float kilograms);  // [Limit: > 0]
  // Linear and angular drag: the velocity loses drag * step of itself every step (1/s, >= 0).
  float drag() const { return drag_; }
  void setDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float perSecond);

  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  RigidbodyConstraints constraints() const { return constraints_; }
  void setConstraints(RigidbodyConstraints c);
  bool freezeRotation() const { return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation; }
  void setFreezeRotation(bool freeze);
  CollisionDetection collisionDetection() const { return collisionDetection_; }
  void setCollisionDetection(CollisionDetection mode);

  // Units per second, world space. Setting it on a kinematic body is kept but has no effect on
  // its motion.
  Vec3 velocity() const;
  void setVelocity(Vec3 unitsPerSecond);
  // Radians per second about world axes.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 radiansPerSecond);

  // Ignored by kinematic bodies.
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  // World pose of the body, as of the last physics step.
  Vec3 position() const;
  Quat rotation() const;
  // Moves the body to the pose during the next step: a kinematic body sweeps there and pushes what
  // it meets; a dynamic one is placed there.
  void movePosition(Vec3 worldPosition);
  void moveRotation(Quat worldRotation);

  bool isSleeping() const;
  void sleep();
  void wakeUp();

  void onEnable() override;
  void onDisable() override;
  Rigidbody* asRigidbody() final { return this; }

 private:
  friend class PhysicsWorld;
  friend class Collider;

  // What the physics sync reads of a moved body, together and first (two cache lines next to the
  // behaviour's own flags): a crowd's bodies are synced every step. Valid while physics_ is set.
  PhysicsWorld* physics_ = nullptr;
  GameObject* host_ = nullptr;  // the owning object, while registered
  std::unique_ptr<btRigidBody> body_;
  btBroadphaseProxy* proxy_ = nullptr;  // body_'s broadphase entry while in the world
  Vec3 syncedPosition_;
  Quat syncedRotation_;
  // Compound members hosted on the body's own object (a person's capsule) share its pose and
  // scale: the body's sync stands for theirs, scale changes included.
  int ownMembers_ = 0;
  Vec3 syncedScale_ = Vec3::one();
  // The compound's box in the body's frame, collision margin included (half size and centre): a
  // body stepped as kinematic with a shape has its world box made from it by the sync (`ownBox_`),
  // without Bullet's walk through the shape.
  Vec3 boxHalf_;
  Vec3 boxCentre_;
  bool ownBox_ = false;
  // Kinematic, or frozen on every axis with no gravity: nothing in a step can move it, so Bullet
  // steps it as a kinematic body (it still stops and pushes free bodies) and its pose is never
  // read back. Set by the physics world whenever the body is configured.
  bool stepsAsKinematic_ = false;
  bool pendingMove_ = false;
  bool pendingRotate_ = false;
  bool queuedMove_ = false;  // in the physics world's list of bodies with a move for the next step

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  CollisionDetection collisionDetection_ = CollisionDetection::Continuous;
  Vec3 velocity_;         // kept while unregistered, applied on registration
  Vec3 angularVelocity_;

  // The rest of the registration state, never copied.
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btCollisionShape> emptyShape_;  // used while no solid collider is attached
  std::vector<Collider*> compoundMembers_;         // by compound child index
  std::vector<Collider*> riders_;                  // attached triggers and concave volumes
  int slot_ = -1;
  int freeSlot_ = -1;     // index in the physics world's list of bodies the step moves, else -1
  float ccdRadius_ = 0;  // units; 0: discrete
  Vec3 movePosition_;
  Quat moveRotation_;
};

}  // namespace engine
