/*
 * Adds a "shot" section writer to the headless report, which gathers the outcome of a shot from
 * singletons, static fields and a search of the world's objects. It only reads game state. The
 * score and save parts are left out when their holder was never set, while the characters, kill
 * camera and results parts are written each time, with defaults where there is nothing to read.
 */
#include <nlohmann/json.hpp>

#include "content/game_over_scene.h"
#include "engine/state_report.h"
#include "engine/world.h"
#include "game/characters/civilian_ai.h"
#include "game/characters/npc_pool_manager.h"
#include "game/combat/damage_manager.h"
#include "game/combat/score_manager.h"
#include "game/frontend/game_over.h"
#include "game/player/as_bullet.h"
#include "game/progression/singlton_class.h"

namespace content {
namespace {

void writeShot(engine::World& world, nlohmann::json& state) {
  // A scorer that is gone can still be assigned, so its last values are reported with "alive"
  // false.
  if (auto scorer = ScoreManager::instance; scorer.assigned()) {
    auto& s = state["score"];
    s["alive"] = static_cast<bool>(scorer);
    s["Score"] = scorer->Score;
    s["BestDistance"] = scorer->BestDistance;
    s["hitType"] = scorer->hitType;
    s["lastKillTime"] = scorer->timeTemp;
  }

  auto& chars = state["characters"];
  auto registry = NPCPoolManager::instance;
  chars["frozen"] = registry ? registry->frozen() : false;
  int civilians = 0, frozenCivilians = 0;
  if (registry)
    registry->civilianNPCList.forEach([&](const engine::Ref<CivilianAI>& c) {
      // Emptied references in the list are skipped, so both counts cover only civilians that still
      // exist.
      if (!c) return;
      ++civilians;
      if (c->frozen()) ++frozenCivilians;
    });
  chars["civilians"] = civilians;
  chars["frozenCivilians"] = frozenCivilians;
  // Every body in play with its health, by name (several bodies may share one); dead bodies are
  // inactive and drop out.
  auto& bodies = chars["bodies"] = nlohmann::json::array();
  for (const auto& d : world.findObjectsOfType<DamageManager>()) {
    // The player's own health is kept out of the list of bodies.
    if (d->go().compareTag("Player")) continue;
    bodies.push_back({{"name", d->go().name()}, {"tag", d->go().tag()}, {"hp", d->hp}});
  }

  auto& killCam = state["killCamera"];
  // These defaults stand when no bullet has a camera; "bulletSpeed" and "seconds" appear only
  // while one does.
  killCam["running"] = false;
  killCam["started"] = AS_Bullet::killCamsStarted;
  for (const auto& b : world.findObjectsOfType<AS_Bullet>()) {
    if (!b->bulletCam) continue;
    killCam["running"] = true;
    killCam["bulletSpeed"] = b->bulletSpeed;
    killCam["seconds"] = b->killCamSeconds();
  }

  // These are static fields, readable without a results screen; "saveError" and "openedAt" below
  // need a live one.
  state["gameOver"] = {{"leveldone", GameOver::leveldone}, {"levelfail", GameOver::levelfail},
                       {"Score", GameOver::Score},         {"BestDistance", GameOver::BestDistance},
                       {"Levelscore", GameOver::Levelscore}, {"LevelReward", GameOver::LevelReward}};
  if (auto screen = GameOver::instance) {
    state["gameOver"]["saveError"] = screen->saveError;
    state["gameOver"]["openedAt"] = screen->openedAt;
  }

  auto holder = SingltonClass::Instance;
  // The holder can exist without a record, so both are checked before the record is dereferenced.
  if (holder.assigned() && holder->data) {
    const GameData& d = *holder->data;
    state["save"] = {{"balance", d.balance}, {"Diamonds", d.Diamonds}, {"levelsUnlocked", d.levelsUnlocked},
                     {"TotalScore", d.TotalScore}};
  }
}

}  // namespace

void registerShotReport() { engine::StateReport::add("shot", writeShot); }

}  // namespace content
