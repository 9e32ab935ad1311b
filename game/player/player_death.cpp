/*
 * On start, swaps the ragdoll for a posed body close by, if one is found, and schedules the end of
 * the mission through GamePlay.
 */
#include "game/player/player_death.h"

#include "engine/physics/physics.h"
#include "engine/world.h"
#include "game/core/game_play.h"
#include "game/props/camera_look_at.h"

void PlayerDeath::StuckBody() {
  const auto colliders = engine::PhysicsWorld::of(world()).overlapSphere(go().position(), 20.0f, engine::kAllLayers,
                                                                         engine::QueryTriggers::Collide);
  for (const auto& c : colliders) {
    if (!c) continue;
    auto o = c->gameObject();
    if (!o->compareTag("Stuck")) continue;
    if (hunterRagdoll) hunterRagdoll->setActive(false);
    auto pose = o->child(0);
    if (pose) {
      pose->setActive(true);
      if (deathCamera)
        if (auto look = deathCamera->getComponent<CameraLookAt>()) look->target = pose;
    }
    // One pose is enough: the first usable collider in the query's order wins, not the nearest.
    break;
  }
  // Outside the loop, so the mission ends even when no pose was found.
  invoke(&PlayerDeath::GameOver, 3.0f);
}

void PlayerDeath::GameOver() {
  if (auto gp = GamePlay::instance) gp->ModeGameOver();
}
