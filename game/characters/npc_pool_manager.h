#pragma once
// The character registry of the gameplay scene: every enemy and civilian body that registered, by
// tag, and the freezing of all civilians while the kill camera follows a shot.

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"

class EnemyAI;
class CivilianAI;

class NPCPoolManager : public engine::Behaviour {
 public:
  // The registry created last; keeps pointing at it after it is gone, until the next one.
  static inline engine::Ref<NPCPoolManager> instance;

  // One entry per registered body, in registration order. An entry may be empty (a body without
  // that behaviour) or refer to a body destroyed since; walks skip both.
  engine::RefList<EnemyAI> enemyNPCList;
  engine::RefList<CivilianAI> civilianNPCList;

  void awake() override;
  void onDestroy() override;

  void RegisterEnemyNPC(const engine::Ref<engine::GameObject>& obj);
  void RegisterCivilianNPC(const engine::Ref<engine::GameObject>& obj);
  virtual void FreezeAll();
  virtual void UnFreezeAll();

  // True between FreezeAll and UnFreezeAll (the headless report shows it).
  bool frozen() const { return frozen_; }

 private:
  bool frozen_ = false;
};
