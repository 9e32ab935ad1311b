/*
 * Fails the level once: the first enemy or prisoner sets `GameOver::levelfail` before the results
 * scene is requested.
 */
#include "game/mission/levelfailed.h"

#include "engine/world.h"
#include "game/frontend/game_over.h"

void levelfailed::onTriggerEnter(engine::Collider& other) {
  const std::string& tag = zones::bodyOf(other).tag();
  if (fired_ || (tag != "Enemy" && tag != "prisoner")) return;
  fired_ = true;
  noteZone();
  GameOver::levelfail = true;
  world().loadScene("GameOver");
}
