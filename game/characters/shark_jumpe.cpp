/*
 * Times a single leap with a routine that changes pitch and speed, while update turns the body and
 * the physics step keeps pushing it along its forward axis.
 */
#include "game/characters/shark_jumpe.h"

#include "engine/physics/collider.h"
#include "engine/world.h"

void SharkJumpe::start() {
  rb = getComponent<engine::Rigidbody>();
  startRoutine(JumpRoutine());
}

engine::Routine SharkJumpe::JumpRoutine() {
  co_await engine::WaitSeconds{moveForTime};
  allowJump = true;
  runSpeed *= 2.0f;
  // With the default angle of 30 the pitch goes from -30 to 10 after 0.6 s and to 30 after another
  // 0.2 s.
  x = -angle;
  co_await engine::WaitSeconds{0.6f};
  x = 10.0f;
  co_await engine::WaitSeconds{0.2f};
  x = angle;
}

void SharkJumpe::update() {
  // Until the first leap frame has set a heading there is nothing to blend towards, so the body
  // keeps its placed rotation.
  if (rotSet_) {
    const float f = engine::mathf::clamp01(world().time().deltaTime * 4.0f);
    go().setRotation(engine::lerp(go().rotation(), rot, f).normalized());
  }
  if (allowJump) {
    const engine::Vec3 e = go().eulerAngles();
    rot = engine::Quat::euler(x, e.y, e.z);
    rotSet_ = true;
  }
}

void SharkJumpe::fixedUpdate() {
  if (rb) rb->setVelocity(go().forward() * (runSpeed * 30.0f * world().time().fixedDeltaTime));
}

void SharkJumpe::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& struck = other.go();
  if (struck.name() != "Hunter") return;
  world().destroy(struck);
  if (hunterBody) hunterBody->setActive(true);
  invoke(&SharkJumpe::DestroyAfterJump, 4.0f);
}

void SharkJumpe::DestroyAfterJump() { world().destroy(go()); }
