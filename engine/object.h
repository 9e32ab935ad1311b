#pragma once
// Base of everything a Ref can point at: scene objects and behaviours.

#include <memory>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) : std::enable_shared_from_this<Object>() {}  // a copy starts alive
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // True from the moment Destroy was called; the object's fields stay readable.
  bool destroyed() const { return destroyed_; }

 protected:
  friend class World;
  friend class GameObject;
  bool destroyed_ = false;
};

}  // namespace engine
