/*
 * Lists the registered enemies and civilians and freezes or releases characters as a group.
 * Civilians are reached through their list and other Freezable characters by a search of the
 * world, while EnemyAI bodies are passed over here.
 */
#include "game/characters/npc_pool_manager.h"

#include "engine/world.h"

#include "game/characters/civilian_ai.h"
#include "game/characters/enemy_ai.h"
#include "game/characters/freezable.h"

void NPCPoolManager::awake() {
  instance = self<NPCPoolManager>();
  enemyNPCList.clear();
}

void NPCPoolManager::onDestroy() {
  enemyNPCList.clear();
  civilianNPCList.clear();
}

void NPCPoolManager::RegisterEnemyNPC(const engine::Ref<engine::GameObject>& obj) {
  // An object without the behaviour still adds an empty entry, so code that walks the list must
  // test each one, as FreezeAll does for civilians.
  enemyNPCList.push_back(obj ? obj->getComponent<EnemyAI>() : engine::Ref<EnemyAI>{});
}

void NPCPoolManager::RegisterCivilianNPC(const engine::Ref<engine::GameObject>& obj) {
  civilianNPCList.push_back(obj ? obj->getComponent<CivilianAI>() : engine::Ref<CivilianAI>{});
}

namespace {
// Walkers, animals, shooters and wanderers are in neither list; they stand still with the rest.
template <class F>
void forOtherCharacters(engine::World& world, F&& f) {
  for (const auto& b : world.findObjectsOfType<engine::Behaviour>(true)) {
    if (dynamic_cast<EnemyAI*>(b.get()) || dynamic_cast<CivilianAI*>(b.get())) continue;
    // Freezable is a separate base from Behaviour, so only a run-time cast can tell whether this
    // object has it.
    auto* c = dynamic_cast<Freezable*>(b.get());
    if (!c) continue;
    // A walker that is part of a civilian is frozen with its civilian.
    if (b->getComponent<CivilianAI>()) continue;
    f(*c);
  }
}
}  // namespace

void NPCPoolManager::FreezeAll() {
  frozen_ = true;
  civilianNPCList.forEach([](const engine::Ref<CivilianAI>& c) {
    if (c) c->Freeze();
  });
  forOtherCharacters(world(), [](Freezable& c) { c.Freeze(); });
}

void NPCPoolManager::UnFreezeAll() {
  frozen_ = false;
  civilianNPCList.forEach([](const engine::Ref<CivilianAI>& c) {
    if (c) c->UnFreeze();
  });
  forOtherCharacters(world(), [](Freezable& c) { c.UnFreeze(); });
}
