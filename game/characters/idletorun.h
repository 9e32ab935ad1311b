#pragma once
// Stands for 15 seconds, then walks to the object tagged "target"; runs there once the player has
// fired. Walking steps scheduled before the shot still arrive and add to the run.

#include "engine/game_object.h"
#include "game/characters/freezable.h"
#include "game/characters/reported_character.h"

class idletorun : public engine::Behaviour, public ReportedCharacter, public Freezable {
 public:
  idletorun() = default;
  idletorun(const idletorun&) = default;

  engine::Ref<engine::GameObject> target;  // when not set: the object tagged "target"
  float speed = 4.0f;      // units per second
  float walkspeed = 1.2f;  // units per second

  void start() override;
  void update() override;
  void walk();
  void Freeze() override { frozen_ = true; setEnabled(false); }
  void UnFreeze() override { frozen_ = false; setEnabled(true); }

  const char* reportKind() const override { return "idletorun"; }
  std::string reportState() const override;
  float reportHp() const override;
  int reportMovementX() const override;
  bool reportFrozen() const override { return frozen_; }

 private:
  bool frozen_ = false;
  double firstFrame_ = -1.0;  // clock time of the first frame, seconds
};
