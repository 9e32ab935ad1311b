#pragma once
// What a living (or dead) character tells the headless report about itself. Every character
// behaviour (soldiers, civilians, walkers, shooters, creatures) implements it, so bots and tests
// see one list whatever the kind.

#include <string>

#include "engine/math.h"

class ReportedCharacter {
 public:
  virtual ~ReportedCharacter() = default;
  // The behaviour class, e.g. "EnemyAI", "CivilianAI", "SharkAI".
  virtual const char* reportKind() const = 0;
  // Its own state name: "patrolling", "searching", "chasing", "attacking", "fleeing", "flinching",
  // "dead", ...
  virtual std::string reportState() const = 0;
  // Health points left; 0 once dead.
  virtual float reportHp() const = 0;
  // The "movementX" value on its animator: 0 stand, 1 walk, 2 run, 3 flinch.
  virtual int reportMovementX() const { return 0; }
  virtual bool reportFrozen() const = 0;
};
