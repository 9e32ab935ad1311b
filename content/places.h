#pragma once
// The places of the Campaign levels, read from assets/data/places.json: per level the wind, the
// props its story names (trucks and jeeps that drive a road and stop, boats, a pier, lanterns,
// lava, market stalls, tents, a fort, a plane ...) and its zones (escape zones where fleeing
// targets must not arrive, failure zones, general trigger zones). Positions may be given relative
// to a person of the level ("near": a target, other or "civilian" name), so a place follows its
// people when the level's characters move.

#include <filesystem>
#include <string>
#include <vector>

#include "content/landscape.h"
#include "content/level_table.h"
#include "engine/world.h"

namespace content {

struct PropSpec {
  std::string kind;
  std::string name;        // scene object name; the kind when empty
  std::string near;        // person the positions are relative to; empty: absolute
  engine::Vec3 at;         // x, z on the ground (y: height above it), units
  float yaw = 0.0f;        // degrees, 0 faces +Z
  engine::Vec3 size{1, 1, 1};  // kind-dependent extent, units
  engine::Color colour{1, 1, 1, 1};
  bool hasColour = false;
  // Vehicles and boats: the road they drive, points relative like `at`; speed in units per second.
  std::vector<engine::Vec3> route;
  float speed = 0.0f;
  bool loop = false;
  // Vehicles: where a stop zone brakes them (index into route; -1: none), and whether the stop
  // swaps them for a parked model instead.
  int stopAt = -1;
  bool replaceOnStop = false;
  float appearAfter = 0.0f;  // seconds after the level starts; 0: there from the start
  float spin = 0.0f;         // masts and fans: degrees per frame
  // Cages: prisoners held in it; boats: boatmen aboard; herds: animals in it.
  int people = 0;
  // Vehicles: a target of the level (by name) who rides it; he moves with it and falls when shot.
  std::string rider;
};

struct ZoneSpec {
  std::string kind;  // "escape", "fail", "trigger"
  std::string name;
  std::string near;
  engine::Vec3 at;
  engine::Vec3 size{8, 4, 8};
  int failCount = 1;
  bool destroyOtherObject = false;
  bool afterFirstShot = false;  // escape zones: count only once the player has fired
  std::vector<std::string> allow;
  std::string action = "Default";
};

struct PlaceSpec {
  int level = 0;
  std::string title;   // what the place is, for the contact sheet and the report
  engine::Vec3 wind;   // units per second squared, added to bullets in flight
  std::vector<PropSpec> props;
  std::vector<ZoneSpec> zones;
};

// Reads places.json. Never throws: a broken file gives no places and `error` says why; a broken
// entry is skipped with a line in `warnings`.
std::vector<PlaceSpec> loadPlaces(const std::filesystem::path& dataDir, std::string& error,
                                  std::vector<std::string>& warnings);
bool parsePlaces(const std::string& text, std::vector<PlaceSpec>& places, std::string& error,
                 std::vector<std::string>& warnings);
const PlaceSpec* placeOf(const std::vector<PlaceSpec>& places, int level);

// Where a person named `name` of the level stands (its first body); false when the level has none.
bool personPosition(const LevelSpec& level, const std::string& name, engine::Vec3& out);
// A prop's or zone's point in world units: relative to its person when it names one.
engine::Vec3 placePoint(const LevelSpec& level, const std::string& near, engine::Vec3 local);

// Footprints of the place: the landscape keeps the ground level there and builds no scenery on
// them.
std::vector<LandscapeSite::Patch> placeFootprints(const LevelSpec& level, const PlaceSpec& place);

// Builds the props and zones of `place` under `parent` (the level's content object). `groundAt`
// gives the ground height at (x, z). Solid props that would stand between the vantage point's
// eye `eye` and one of the level's people are moved back along the line of sight until they no
// longer do.
void buildPlace(engine::World& world, const engine::Ref<engine::GameObject>& parent, const LevelSpec& level,
                const PlaceSpec& place, engine::Vec3 eye, const std::function<float(float, float)>& groundAt);

}  // namespace content
