#pragma once
// An upright capsule that game code walks through the level: it slides along walls, climbs steps
// up to stepOffset and slopes up to slopeLimit, and reports what it touched. Not pushed by bodies;
// dynamic bodies collide with it as with a moving wall.

#include <cstdint>

#include "engine/physics/collider.h"

namespace engine {

enum class CollisionFlags : std::uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool any(CollisionFlags f) { return f != CollisionFlags::None; }

class CharacterController : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);  // units [Limit: > 0]
  // End to end, units; never less than the diameter.
  float height() const { return height_; }
  void setHeight(float height);
  // Highest ledge climbed while walking, units [Limit: >= 0, < height].
  float stepOffset() const { return stepOffset_; }
  void setStepOffset(float units) { stepOffset_ = std::max(0.0f, units); }
  // Steepest walkable ground, degrees [0, 90].
  float slopeLimit() const { return slopeLimit_; }
  void setSlopeLimit(float degrees) { slopeLimit_ = std::clamp(degrees, 0.0f, 90.0f); }

  // Moves by `motion` (world units) with collision, at once; the object follows.
  CollisionFlags move(Vec3 motion);
  // Walks at `unitsPerSecond` (its Y is ignored) for the current step length, falling under the
  // world's gravity. Returns whether the controller stands on ground afterwards.
  bool simpleMove(Vec3 unitsPerSecond);

  bool isGrounded() const { return any(collisionFlags_ & CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return collisionFlags_; }
  // Units per second of the last move.
  Vec3 velocity() const { return velocity_; }

  bool isBodyLike() const override { return true; }
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45.0f;
  CollisionFlags collisionFlags_ = CollisionFlags::None;
  Vec3 velocity_;
  float fallSpeed_ = 0.0f;  // units per second, downwards positive; simpleMove only
};

}  // namespace engine
