#include "game/characters/npc_pool_manager.h"

#include "game/characters/civilian_ai.h"
#include "game/characters/enemy_ai.h"

void NPCPoolManager::awake() {
  instance = self<NPCPoolManager>();
  enemyNPCList.clear();
}

void NPCPoolManager::onDestroy() {
  enemyNPCList.clear();
  civilianNPCList.clear();
}

void NPCPoolManager::RegisterEnemyNPC(const engine::Ref<engine::GameObject>& obj) {
  enemyNPCList.push_back(obj ? obj->getComponent<EnemyAI>() : engine::Ref<EnemyAI>{});
}

void NPCPoolManager::RegisterCivilianNPC(const engine::Ref<engine::GameObject>& obj) {
  civilianNPCList.push_back(obj ? obj->getComponent<CivilianAI>() : engine::Ref<CivilianAI>{});
}

void NPCPoolManager::FreezeAll() {
  frozen_ = true;
  civilianNPCList.forEach([](const engine::Ref<CivilianAI>& c) {
    if (c) c->Freeze();
  });
}

void NPCPoolManager::UnFreezeAll() {
  frozen_ = false;
  civilianNPCList.forEach([](const engine::Ref<CivilianAI>& c) {
    if (c) c->UnFreeze();
  });
}
