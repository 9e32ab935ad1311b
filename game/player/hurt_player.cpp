/*
 * Deals one fixed blow through the player's DamageManager; without a game, a player or that
 * component, nothing happens.
 */
#include "game/player/hurt_player.h"

#include "game/combat/damage_manager.h"
#include "game/core/game_play.h"

void HurtPlayer::Damage() {
  auto gp = GamePlay::instance;
  if (!gp || !gp->player) return;
  if (auto damage = gp->player->getComponent<DamageManager>()) damage->ApplyDamage(500, engine::Ref<engine::GameObject>{});
}
