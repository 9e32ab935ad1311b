#pragma once
// The people and animals of a Campaign level, as the designer lays them out in levels.json beside
// the level's targets: soldiers' roles and routes, civilians' rounds and flee points, mines,
// walker spawners and animals. A bad entry is reported and left out; the rest stays.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/math.h"

namespace content {

// What a soldier does. "guard" stands and searches, "patrol" walks its route, "runner" flees to
// `flee` once it has a target, "shooter" is armed and fires back after the first shot.
struct RoleSpec {
  std::string role = "guard";
  std::vector<engine::Vec3> route;
  bool hasFlee = false;
  engine::Vec3 flee;
  bool loop = true;
  float detect = 6.0f;  // units: search radius (shooters: detection distance)
  float attack = 10.0f;  // units: attack radius (shooters: firing distance)
  float close = 20.0f;   // shooters: distance within which they close in, units
  bool rush = false;     // shooters: chase at any distance
};

struct CastBody {
  std::string name;  // targets carry their target name, which the kill count matches
  engine::Vec3 position;
  RoleSpec role;
  bool target = false;
};

struct CivilianSpec {
  engine::Vec3 position;
  std::vector<engine::Vec3> route;
  bool hasFlee = false;
  engine::Vec3 flee;
};

struct WalkerSpawnSpec {
  engine::Vec3 spawn;
  std::vector<std::vector<engine::Vec3>> routes;
  int max = 1;    // alive at once
  int total = 3;  // in all
  bool animal = false;
};

struct AnimalSpec {
  std::string name;
  std::vector<engine::Vec3> route;  // the first point is where it starts
};

// Animals that wander on their own (the `Enemy` wanderer): `count` of them, each picking spots
// within `range` units of `home`, running there or standing for 1 to 10 seconds.
struct WandererSpec {
  std::string name = "Goat";
  engine::Vec3 home;
  float range = 10.0f;  // units
  float speed = 1.6f;   // units per second
  int count = 1;
};

// A body moved one fixed way: "idletorun" (stands 15 s, walks to `goal`, runs there once the
// player has fired), "movertoward" (homes on `goal`), "forward" (runs straight ahead along
// `heading` for good, until it leaves the level). `look` is "person", "truck" or an animal name.
struct MoverSpec {
  std::string kind;
  std::string name;
  std::string look = "person";
  engine::Vec3 position;
  engine::Vec3 goal;
  float heading = 0.0f;  // degrees about the vertical, 0 along +Z ("forward" only)
  float speed = 2.0f;    // units per second
  float walk = 1.2f;     // idletorun: walking speed, units per second
};

// A patch of burning ground: whoever of the player's side steps in is hurt (500).
struct HazardSpec {
  engine::Vec3 position;
  float radius = 3.0f;  // units
};

struct LevelCast {
  std::vector<CastBody> soldiers;  // targets first, then the others, in file order
  std::vector<CivilianSpec> civilians;
  std::vector<engine::Vec3> mines;
  std::vector<WalkerSpawnSpec> walkers;
  std::vector<AnimalSpec> animals;
  std::vector<WandererSpec> wanderers;
  std::vector<MoverSpec> movers;
  std::vector<engine::Vec3> stuck;  // where the fallen player's body is shown when he dies near it
  std::vector<HazardSpec> hazards;
};

// Reads the cast of one level object. Never throws: each bad entry adds a line to `warnings`
// naming the level, the entry and the field, and is skipped.
void parseCast(const nlohmann::json& level, int levelNumber, LevelCast& cast, std::vector<std::string>& warnings);

}  // namespace content
