#include "game/characters/enemy_ai.h"

// Not built yet: the soldier's reactions come with the characters.
void EnemyAI::Alert(const engine::Ref<engine::GameObject>&) {}
void EnemyAI::Freeze() {}
void EnemyAI::UnFreeze() {}
