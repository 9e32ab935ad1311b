#pragma once
// Small physics scenes for the physics tests: a fixture with helpers that place volumes and
// bodies, and a behaviour that records the trigger calls it receives.

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "support/world_fixture.h"

namespace physics_test {

using namespace engine;

// Records every trigger call on its object, as "enter:Other" / "exit:Other".
class TriggerLog : public Behaviour {
 public:
  std::vector<std::string> calls;
  void onTriggerEnter(Collider& other) override { calls.push_back("enter:" + other.go().name()); }
  void onTriggerExit(Collider& other) override { calls.push_back("exit:" + other.go().name()); }
  int count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

class PhysicsScene : public testing_support::WorldFixture {
 protected:
  PhysicsWorld& physics() { return PhysicsWorld::of(w()); }
  float step() const { return world_->time().fixedDeltaTime; }
  // Advances exactly `n` physics steps (one per frame).
  void steps(int n) { frames(n, step()); }

  Ref<GameObject> box(const std::string& name, Vec3 position, Vec3 size = Vec3::one(), int layer = 0,
                      bool trigger = false) {
    auto o = w().createObject(name);
    o->setLayer(layer);
    o->setPosition(position);
    auto c = o->addComponent<BoxCollider>();
    c->setSize(size);
    c->setIsTrigger(trigger);
    return o;
  }
  Ref<GameObject> ball(const std::string& name, Vec3 position, float radius, bool gravity = true) {
    auto o = w().createObject(name);
    o->setPosition(position);
    o->addComponent<SphereCollider>()->setRadius(radius);
    o->addComponent<Rigidbody>()->setUseGravity(gravity);
    return o;
  }
};

}  // namespace physics_test
