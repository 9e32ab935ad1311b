#pragma once
// The enemy registry of the gameplay controller: every soldier that registered, in registration
// order. Entries are never removed; walks skip those whose behaviour is gone or was never there.

#include "engine/ref.h"
#include "game/characters/enemy_ai.h"

class Observer {
 public:
  engine::RefList<EnemyAI> observers;
};
