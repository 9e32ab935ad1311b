#pragma once
// The designer's data of the gameplay scene, read from assets/data: the thirty Campaign levels
// (levels.json) and the Hunter and Survival set-ups (modes.json).

#include <filesystem>
#include <string>
#include <vector>

#include "content/level_cast.h"
#include "engine/math.h"

namespace content {

struct StartPoint {
  engine::Vec3 position;
  float yaw = 0.0f;    // degrees, 0 faces +Z
  float pitch = 0.0f;  // degrees, positive looks down
};

struct TargetSpec {
  std::string targetName;
  int targetCount = 0;
  std::string targetSprite;
  std::vector<engine::Vec3> positions;  // where the bodies of this kind stand
};

struct PlacedBody {
  std::string name;
  engine::Vec3 position;
};

struct LevelSpec {
  int level = 0;  // number counted from 1
  bool usable = true;  // false: the entry was damaged and dropped; this stands in its place
  std::string damage;  // of a stand-in: the field and what was wrong with it
  std::string landscape;
  StartPoint start;
  bool noOtherKills = false;
  std::vector<TargetSpec> targets;
  std::vector<PlacedBody> others;        // enemies that are no target
  std::vector<engine::Vec3> civilians;  // where each civilian starts
  std::string story;
  LevelCast cast;                      // who is there and what they do
  std::vector<engine::Vec3> paths;     // route, flee, spawn and mine points of the cast
  std::vector<std::string> warnings;   // character entries that were left out, and why
};

struct CreatureSpec {
  std::string name;
  std::string sprite;
};

struct ModeSpec {
  std::string landscape;
  StartPoint start;
  std::vector<engine::Vec3> spawnPoints;
  std::vector<CreatureSpec> creatures;  // Hunter only: the three kinds in objective order
};

struct GameplayData {
  std::vector<LevelSpec> levels;  // entry k - 1 is level k
  ModeSpec survival;
  ModeSpec hunter;
};

// Reads both files from `dataDir`. Never throws: `error` names the file and what was wrong. A
// levels file that is not JSON gives no levels; a damaged level entry drops that level alone.
GameplayData loadGameplayData(const std::filesystem::path& dataDir, std::string& error);

// The same from text, for tests. Levels must be numbered 1, 2, ... in order. parseLevels replaces
// `levels` unless the text is not a levels file at all; it returns false, naming each dropped
// entry and its field in `error`, when an entry was damaged.
bool parseLevels(const std::string& text, std::vector<LevelSpec>& levels, std::string& error);
// For Campaign levels 1 to `count`: why each cannot be played (its entry in `dataDir`'s levels.json
// damaged, missing, or the file unreadable), or an empty string for a level that can.
std::vector<std::string> unplayableLevels(const std::filesystem::path& dataDir, int count);

bool parseModes(const std::string& text, ModeSpec& survival, ModeSpec& hunter, std::string& error);

}  // namespace content
