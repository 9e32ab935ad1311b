#include "game/combat/mine_controller.h"

#include "engine/physics/collider.h"
#include "engine/world.h"
#include "game/core/global.h"

void MineController::onTriggerEnter(engine::Collider& other) {
  // A body's zones answer for it: the tag that counts is the one of the body's root.
  auto o = other.gameObject();
  world().log().debug(o->tag());
  engine::Ref<engine::GameObject> body = o;
  while (body && !body->compareTag("Enemy")) body = body->parent();
  if (!body || go().destroyed()) return;
  Global::isGameOver = true;
  if (explosion) world().instantiate(explosion, go().position(), engine::Quat{});
  world().destroy(body);
  world().destroy(go());
}
