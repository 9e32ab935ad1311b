#pragma once
// A collision volume on an object. Solid volumes stop bodies and are hit by queries; triggers let
// bodies pass and report them entering and leaving (Behaviour::onTriggerEnter / onTriggerExit).
// Without a Rigidbody on its object or above it, a volume is static and follows its object
// whenever game code moves it.

#include <cstdint>
#include <memory>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/math.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// An axis-aligned box in world units.
struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size along each axis, >= 0

  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  bool contains(Vec3 p) const {
    Vec3 a = min(), b = max();
    return p.x >= a.x && p.y >= a.y && p.z >= a.z && p.x <= b.x && p.y <= b.y && p.z <= b.z;
  }
};

class Collider : public Behaviour {
 public:
  Collider();
  // Copies the settings only: a copy has no Bullet object and registers on its own when enabled.
  Collider(const Collider& other);
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool trigger);
  // Offset of the volume from its object's origin, in the object's local (scaled) units.
  Vec3 center() const { return center_; }
  void setCenter(Vec3 center);

  // The body that moves this volume: the nearest enabled Rigidbody on this object or above it.
  Ref<Rigidbody> attachedRigidbody() const;
  int layer() const { return host_ ? host_->layer() : go().layer(); }
  // World-space box around the volume, as of the last physics step or query sync. Before the
  // volume is registered (disabled, template) it is a point at the object's position.
  Bounds bounds() const;

  void onEnable() override;
  void onDisable() override;

  // Engine internals below. ---------------------------------------------------------------------
  // Triangle meshes and height fields never join a body's compound: they stay separate objects
  // that follow their own object.
  virtual bool isConcave() const { return false; }
  // Counts as a body for trigger reports even without a Rigidbody (character controllers).
  virtual bool isBodyLike() const { return false; }
  // The shape for an object of world scale `scale` (absolute values), centred on its own origin;
  // `center` is applied by the caller. Null when the settings describe no volume.
  virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const = 0;
  // Where the shape's own origin sits in the object's unscaled local frame, before `center`.
  virtual Vec3 shapeOrigin() const { return {}; }
  Collider* asCollider() final { return this; }

 protected:
  // Derived setters call this so that a registered volume rebuilds its shape.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  friend class CharacterController;

  bool isTrigger_ = false;
  Vec3 center_;

  // Registration state, never copied. Valid while physics_ is set (between onEnable and onDisable).
  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // own Bullet object unless part of a body's compound
  Rigidbody* body_ = nullptr;                   // attached body (compound member or riding along)
  int compoundIndex_ = -1;                      // child index in body_'s compound, else -1
  int slot_ = -1;                               // index in the physics world's collider list
  int triggerSlot_ = -1;
  std::uint32_t id_ = 0;                        // unique per registration, for trigger pairs
  GameObject* host_ = nullptr;                 // the owning object, while registered
  Vec3 syncedPosition_;
  Quat syncedRotation_;
  Vec3 syncedScale_ = Vec3::one();
};

}  // namespace engine
