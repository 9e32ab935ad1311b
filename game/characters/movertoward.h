#pragma once
// Homes on the object tagged "target" at a steady speed, facing it, never passing it.

#include "engine/game_object.h"
#include "game/characters/freezable.h"
#include "game/characters/reported_character.h"

class movertoward : public engine::Behaviour, public ReportedCharacter, public Freezable {
 public:
  movertoward() = default;
  movertoward(const movertoward&) = default;

  engine::Ref<engine::GameObject> target;  // when not set: the object tagged "target"
  float speed = 2.0f;  // units per second

  void start() override;
  void update() override;
  void Freeze() override { frozen_ = true; setEnabled(false); }
  void UnFreeze() override { frozen_ = false; setEnabled(true); }

  const char* reportKind() const override { return "movertoward"; }
  std::string reportState() const override;
  float reportHp() const override;
  int reportMovementX() const override { return reportState() == "moving" ? 1 : 0; }
  bool reportFrozen() const override { return frozen_; }

 private:
  bool frozen_ = false;
};
