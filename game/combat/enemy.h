#pragma once
// A wandering body: picks a random spot in a square around its home (the world origin unless set),
// runs to it or idles for 1 to 10 seconds, turns towards it and falls under its own gravity, moved
// by a character controller and animated by named clips.

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/anim/clip_player.h"
#include "game/characters/freezable.h"
#include "game/characters/ground_walk.h"
#include "game/characters/reported_character.h"


// `state` (from GroundWalk): 0 run to the goal, 1 stand.
class Enemy : public engine::Behaviour, public GroundWalk, public ReportedCharacter, public Freezable {
 public:
  Enemy() = default;
  Enemy(const Enemy&) = default;

  engine::Ref<engine::ClipPlayer> animation;
  float PatolDistance = 200.0f;  // half-width of the square of goals, units
  engine::Vec3 home;             // centre of that square: the world origin unless a level sets it
  std::vector<std::string> footstepSound;
  std::string RunPose = "Run";
  std::string IdlePose = "Idle";

  void start() override;
  void update() override;
  bool GroundChecking() { return probeGround(*this); }

  const char* reportKind() const override { return "Enemy"; }
  std::string reportState() const override;
  float reportHp() const override;
  int reportMovementX() const override { return state == 0 ? 2 : 0; }
  bool reportFrozen() const override { return frozen_; }
  void Freeze() override { frozen_ = true; setEnabled(false); }
  void UnFreeze() override { frozen_ = false; setEnabled(true); }

 private:
  bool frozen_ = false;
};
