#include "game/mission/trigger.h"

#include "engine/world.h"
#include "game/core/game_play.h"
#include "game/frontend/game_over.h"

void trigger::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& ring = zones::bodyOf(other);
  // A hidden ring has been counted already, even if another of its parts is still reported.
  if (ring.tag() != "ring" || !ring.activeSelf()) return;
  ringcount += 1;
  ring.setActive(false);
  noteZone();
  if (ringcount == kRingsToWin) {
    if (auto gp = GamePlay::instance)
      if (gp->LevelEndPannel) gp->LevelEndPannel->setActive(true);
    invoke(&trigger::gameover, 5.0f);
  }
}

void trigger::gameover() {
  GameOver::leveldone = true;
  world().loadScene("GameOver");
}
