#pragma once
// One Campaign level of the gameplay scene: its content, the player's start point, the short help
// and the kinds of target it asks for.

#include <string>
#include <vector>

#include "engine/game_object.h"

struct Targets {
  // Scene-object name of a target of this kind; compared exactly.
  std::string targetName;
  // How many of this kind must die; counted down in place during play.
  int targetCount = 0;
  // Picture of the kind on the counter strip (a sprite name).
  std::string targetSprite;
};

class Levels {
 public:
  // The level's own content; inactive until its level is played.
  engine::Ref<engine::GameObject> LevelsObject;
  // The player's start point (position and facing).
  engine::Ref<engine::GameObject> Playerpos;
  engine::Ref<engine::GameObject> LevelShortHelp;
  std::vector<Targets> targets;
  // Killing any enemy that is none of the listed kinds fails the level.
  bool noOtherKills = false;
};
