/*
 * Counts each enemy body once as it enters, spends one allowed escape and, at zero, fails the
 * level through `GamePlay`.
 */
#include "game/mission/enemy_fled.h"

#include "engine/world.h"
#include "game/core/game_play.h"

void EnemyFled::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& body = zones::bodyOf(other);
  if (body.tag() != "Enemy" || failed_ || arrived_.indexOf(&body) >= 0) return;
  if (afterFirstShot && !(GamePlay::instance && GamePlay::instance->FirstFire)) return;
  arrived_.push_back(body.self());
  ++escapes_;
  failCount -= 1;
  noteZone();
  // Tests for exactly zero: a zone starting at 0 goes to -1 and never fails the level.
  if (failCount == 0 && gameOver) {
    failed_ = true;
    world().destroy(go());
    if (auto gp = GamePlay::instance) {
      gp->failMessage = "Target Escaped";
      gp->gameover();
    }
  }
  if (destroyOtherObject) world().destroy(body);
}
