#pragma once
// The smallest gameplay scene the controller's rules need: the controller, the event hub, the
// scorer, a player with its input, the HUD objects it drives, a Survival spawner with its timer
// and a Hunter objective manager with three lanes. Levels are given per test.

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "game/characters/enemy_ai.h"
#include "game/core/game_play.h"
#include "game/frontend/mode_selection.h"
#include "support/world_fixture.h"

// Counts the controller's calls instead of acting on them.
class RecordingEnemy : public EnemyAI {
 public:
  int alerts = 0, freezes = 0, unfreezes = 0;
  engine::Ref<engine::GameObject> alertedBy;
  void Alert(const engine::Ref<engine::GameObject>& player) override {
    ++alerts;
    alertedBy = player;
  }
  void Freeze() override { ++freezes; }
  void UnFreeze() override { ++unfreezes; }
};

struct TestLevel {
  std::vector<Targets> targets;
  bool noOtherKills = false;
  std::string story;
};

class GameplayTest : public testing_support::WorldFixture {
 protected:
  void SetUp() override;

  // Leaves the hand-over as the front end would (screens whose scenes are then unloaded) and loads
  // the gameplay scene; one frame runs so that every start hook has run.
  void enter(ModeSelection::ModeType mode, int levelNumber = 1);

  // A body that dies: a plain object with this name.
  engine::Ref<engine::GameObject> corpse(const std::string& name);
  engine::Ref<RecordingEnemy> enemy(const std::string& name);

  GamePlay& gp() { return *GamePlay::instance; }
  std::string textIn(const engine::Ref<engine::GameObject>& o);
  bool shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

  std::vector<TestLevel> levels{{{}, false, "first"}};
};
