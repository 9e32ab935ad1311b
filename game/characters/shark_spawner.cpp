/*
 * Copies a random template to a random position each time its timer runs out, then adjusts the
 * copy to the current mode and difficulty. The list of spawned creatures runs parallel to the list
 * of positions: a filled entry blocks its position, and the living are counted from the same list.
 * The timer only paces the attempts, and an attempt may end without a creature.
 */
#include "game/characters/shark_spawner.h"

#include <string>

#include "engine/world.h"
#include "game/characters/enemy_ai.h"
#include "game/characters/shark_ai.h"
#include "game/combat/damage_manager.h"
#include "game/core/game_play.h"

namespace {

void stripCopySuffix(engine::GameObject& o) {
  std::string name = o.name();
  const std::string suffix(engine::kCopySuffix);
  // Searches again after each removal, so a copy of a copy loses all its suffixes.
  for (auto at = name.find(suffix); at != std::string::npos; at = name.find(suffix)) name.erase(at, suffix.size());
  o.setName(std::move(name));
}

}  // namespace

void SharkSpawner::start() {
  spawnedPositions.clear();
  spawnedPositions.resize(enemyPositions.size());
  // Only ever switches the spawner on; a spawner already running stays so when SpawnOnStart is
  // false.
  if (SpawnOnStart) autoSpawner = true;
  EnableDisableObjects();
}

void SharkSpawner::update() {
  const double clock = world().time().time;
  if (!autoSpawner || clock <= next) return;
  SpawnEnemy();
  // Moved on even when nothing was created, so drawing a taken position costs a full period.
  next = static_cast<float>(clock) + frequency;
}

void SharkSpawner::SpawnEnemy() {
  // Both lists must have entries before an index is drawn from their sizes.
  if (enemyPrefabs.empty() || enemyPositions.empty()) return;
  auto& w = world();
  const auto prefab = static_cast<std::size_t>(w.random().range(0, static_cast<int>(enemyPrefabs.size())));
  const auto at = static_cast<std::size_t>(w.random().range(0, static_cast<int>(enemyPositions.size())));
  // Positions may have been added since start, or start may not have run yet; the list is grown so
  // that the drawn index exists.
  if (spawnedPositions.size() < enemyPositions.size()) spawnedPositions.resize(enemyPositions.size());
  if (spawnedPositions[at]) return;
  const auto original = enemyPrefabs[prefab];
  const auto position = enemyPositions[at];
  if (!original || !position) return;

  auto copy = w.instantiate(original, position->position(), original->rotation());
  if (!copy) return;
  stripCopySuffix(*copy);
  spawnedPositions.set(at, copy);
  spawned += 1;

  auto body = copy->getComponent<DamageManager>();
  auto gp = GamePlay::instance;
  // A soldier-like creature on the navigation mesh (EnemyAI) or a predator that steers itself
  // (SharkAI): both are made stronger the same way.
  if (auto enemy = copy->getComponent<EnemyAI>()) {
    // Harmless creatures get a fixed 100 maximum health and return before the difficulty bonuses.
    if (!AttackMode) {
      enemy->attacker = false;
      if (body) body->maxHp = 100;
      return;
    }
    if (enemy->attacker) {
      enemy->attacker = true;
      enemy->ignorePlayer = !followPlayer;
      // At difficulty 3 an attacker gains 6 damage here and 90 maximum health below, on top of the
      // template's own values.
      enemy->attackDamage += 2 * difficulty;
      if (body) body->maxHp += 30 * difficulty;
      enemy->BoostDetectRange();
      if (followPlayer && gp) enemy->SetTarget(gp->player);
    }
    if (enemy->runner) {
      enemy->fleePoint = fleePoint;
      if (body) body->maxHp += 30 * difficulty;
      enemy->BoostDetectRange();
    }
    return;
  }
  auto creature = copy->getComponent<SharkAI>();
  if (!creature) return;
  if (!AttackMode) {
    creature->attacker = false;
    if (body) body->maxHp = 100;
    return;
  }
  if (creature->attacker) {
    creature->attacker = true;
    creature->ignorePlayer = !followPlayer;
    creature->attackDamage += 2 * difficulty;
    if (body) body->maxHp += 30 * difficulty;
    // Widens both the search and the chase: the default 20 becomes 1020 units, so a target given
    // at spawn is pursued from far away.
    creature->detectRange += 1000.0f;
    if (followPlayer && gp) creature->SetTarget(gp->player);
  }
}

void SharkSpawner::EnableDisableObjects() {
  enableObjects.forEach([](const engine::Ref<engine::GameObject>& o) {
    if (o) o->setActive(true);
  });
  disableObjects.forEach([](const engine::Ref<engine::GameObject>& o) {
    if (o) o->setActive(false);
  });
}

int SharkSpawner::AliveCount() const {
  int n = 0;
  spawnedPositions.forEach([&n](const engine::Ref<engine::GameObject>& o) {
    if (!o || !o->activeInHierarchy()) return;
    auto body = o->getComponent<DamageManager>();
    // A creature without a DamageManager has no health to lose and counts as alive for as long as
    // it is active.
    if (!body || body->hp > 0) ++n;
  });
  return n;
}
