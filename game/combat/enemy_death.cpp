/*
 * Waits, makes the rigidbody kinematic so physics no longer drives it, then lowers the object
 * along its own up axis.
 */
#include "game/combat/enemy_death.h"

#include "engine/physics/rigidbody.h"
#include "engine/world.h"

engine::Routine EnemyDeath::Sink() {
  co_await engine::WaitSeconds{fallAfterSec};
  if (auto rb = getComponent<engine::Rigidbody>()) rb->setIsKinematic(true);
  for (int i = 0; i < 10000; ++i) {
    go().setPosition(go().position() - go().up() * world().time().deltaTime);
    co_await engine::WaitSeconds{0.01f};
  }
}
