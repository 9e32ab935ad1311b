#pragma once
// An enemy soldier or predator: patrols, searches, chases and attacks. Declared with the operations
// the gameplay controller calls on every registered enemy; the behaviour itself comes with the
// characters. The operations are virtual so that tests can watch the controller's calls.

#include "engine/game_object.h"

class EnemyAI : public engine::Behaviour {
 public:
  // Turn on the player (the player rig's object).
  virtual void Alert(const engine::Ref<engine::GameObject>& player);
  // Stand still while the kill camera follows a shot, and carry on afterwards.
  virtual void Freeze();
  virtual void UnFreeze();
};
