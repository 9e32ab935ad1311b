#include "content/level_table.h"

#include "content/data_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace content {
namespace {

using nlohmann::json;

// Throws on anything but an array of three, and the get calls throw on entries that are not
// numbers. The callers up to parseLevels or parseModes let this pass through.
engine::Vec3 vec3(const json& j) {
  if (!j.is_array() || j.size() != 3) throw std::runtime_error("a position must be three numbers");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// The position is required and throws when missing; yaw and pitch fall back to 0.
StartPoint startPoint(const json& j) {
  StartPoint s;
  s.position = vec3(j.at("position"));
  s.yaw = j.value("yaw", 0.0f);
  s.pitch = j.value("pitch", 0.0f);
  return s;
}

std::vector<engine::Vec3> points(const json& j) {
  std::vector<engine::Vec3> out;
  // Null counts as an empty list. One bad point throws and so loses the whole list, not just
  // itself.
  if (j.is_null()) return out;
  for (const auto& p : j) out.push_back(vec3(p));
  return out;
}

// Where the cast walks: the place keeps these clear like the bodies' own spots.
std::vector<engine::Vec3> castPaths(const LevelCast& cast) {
  std::vector<engine::Vec3> out;
  auto add = [&](const std::vector<engine::Vec3>& v) { out.insert(out.end(), v.begin(), v.end()); };
  for (const auto& b : cast.soldiers) {
    add(b.role.route);
    if (b.role.hasFlee) out.push_back(b.role.flee);
  }
  for (const auto& c : cast.civilians) {
    add(c.route);
    if (c.hasFlee) out.push_back(c.flee);
  }
  add(cast.mines);
  for (const auto& w : cast.walkers) {
    out.push_back(w.spawn);
    for (const auto& r : w.routes) add(r);
  }
  for (const auto& a : cast.animals) add(a.route);
  for (const auto& w : cast.wanderers) out.push_back(w.home);
  for (const auto& m : cast.movers) {
    out.push_back(m.position);
    // Other kinds of mover add only their start and their goal; the points between them are not
    // added.
    if (m.kind != "forward") {
      out.push_back(m.goal);
      continue;
    }
    // A body that runs straight ahead: the first 240 units of its way, a point every 8.
    const float yaw = m.heading * engine::kDeg2Rad;
    // Heading 0 runs along +Z and 90 along +X, as with the yaw of a start point.
    const engine::Vec3 along{std::sin(yaw), 0.0f, std::cos(yaw)};
    // Gives 30 points, at 8, 16 and so on to 240. The start itself was already added above.
    for (float d = 8.0f; d <= 240.0f; d += 8.0f) out.push_back(m.position + along * d);
  }
  return out;
}

}  // namespace

namespace {

// One level entry. `field` names the part being read when a read throws, for the message.
LevelSpec parseLevel(const json& l, int expected, std::string& field) {
  LevelSpec spec;
  // `field` has to be set before each read, because after a throw it is all the caller has to tell
  // which part was bad.
  field = "level";
  spec.level = l.at("level").get<int>();
  // The number must match the entry's place in the list, because levels are looked up by index
  // elsewhere. A skipped or repeated number therefore damages that entry.
  if (spec.level != expected)
    throw std::runtime_error("is numbered " + std::to_string(spec.level) + " where " + std::to_string(expected) +
                             " belongs");
  field = "landscape";
  spec.landscape = l.value("landscape", std::string());
  field = "start";
  spec.start = startPoint(l.at("start"));
  field = "noOtherKills";
  spec.noOtherKills = l.value("noOtherKills", false);
  int k = 0;
  for (const auto& t : l.value("targets", json::array())) {
    // Counts from 0, so a bad second target is reported as targets[1].
    field = "targets[" + std::to_string(k++) + "]";
    TargetSpec target;
    target.targetName = t.at("targetName").get<std::string>();
    target.targetCount = t.at("targetCount").get<int>();
    // 0 and 1000 are both still accepted.
    if (target.targetCount < 0 || target.targetCount > 1000)
      throw std::runtime_error("a negative or impossible target count " + std::to_string(target.targetCount));
    target.targetSprite = t.value("targetSprite", std::string());
    target.positions = points(t.value("positions", json::array()));
    spec.targets.push_back(std::move(target));
  }
  field = "cast";
  parseCast(l, spec.level, spec.cast, spec.warnings);
  // The lists of others, civilians and paths are derived from the cast, so they must be filled
  // after parseCast.
  for (const auto& b : spec.cast.soldiers)
    if (!b.target) spec.others.push_back({b.name, b.position});
  for (const auto& c : spec.cast.civilians) spec.civilians.push_back(c.position);
  spec.paths = castPaths(spec.cast);
  field = "story";
  spec.story = l.value("story", std::string());
  return spec;
}

}  // namespace

bool parseLevels(const std::string& text, std::vector<LevelSpec>& levels, std::string& error) {
  json root;
  try {
    root = json::parse(text);
    if (!root.is_object() || !root.contains("levels") || !root["levels"].is_array())
      throw std::runtime_error("there is no \"levels\" list");
  } catch (const std::exception& e) {
    // Returns before `levels` is touched, so the caller keeps the list it had.
    error = e.what();
    return false;
  }
  // Each entry stands alone: a bad one is dropped (its place kept by a stand-in that cannot be
  // played) and the others load.
  std::vector<LevelSpec> out;
  std::string problems;
  for (const auto& l : root["levels"]) {
    const int expected = static_cast<int>(out.size()) + 1;
    std::string field;
    try {
      out.push_back(parseLevel(l, expected, field));
    } catch (const std::exception& e) {
      LevelSpec standIn;
      standIn.level = expected;
      standIn.usable = false;
      standIn.landscape = "Desert";
      standIn.start.position = {0.0f, 8.0f, 0.0f};
      standIn.story = "Level " + std::to_string(expected) + " could not be loaded from the game's data.";
      // For example "start: a position must be three numbers".
      standIn.damage = field + ": " + e.what();
      out.push_back(std::move(standIn));
      if (!problems.empty()) problems += "; ";
      problems += "level entry " + std::to_string(expected) + ", " + field + ": " + e.what() + " (level dropped)";
    }
  }
  // The list is replaced even when entries were dropped. A false result can therefore come with a
  // filled list, and a caller tells the cases apart by looking at `levels`.
  levels = std::move(out);
  error = problems;
  return problems.empty();
}

bool parseModes(const std::string& text, ModeSpec& survival, ModeSpec& hunter, std::string& error) {
  try {
    const json root = json::parse(text);
    auto mode = [](const json& j) {
      ModeSpec m;
      m.landscape = j.value("landscape", std::string());
      m.start = startPoint(j.at("start"));
      m.spawnPoints = points(j.value("spawnPoints", json::array()));
      for (const auto& c : j.value("creatures", json::array()))
        m.creatures.push_back({c.at("name").get<std::string>(), c.value("sprite", std::string())});
      return m;
    };
    // Both modes are parsed before either is assigned, so an error in the second leaves the
    // caller's two specs as they were.
    ModeSpec s = mode(root.at("survival"));
    ModeSpec h = mode(root.at("hunter"));
    survival = std::move(s);
    hunter = std::move(h);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

GameplayData loadGameplayData(const std::filesystem::path& dataDir, std::string& error) {
  GameplayData data;
  std::string text, why;
  const auto levelsFile = dataDir / "levels.json";
  const auto modesFile = dataDir / "modes.json";
  if (!readDataFile(levelsFile, text, why)) error = "cannot read " + levelsFile.string() + ": " + why;
  else if (!parseLevels(text, data.levels, why)) error = levelsFile.string() + ": " + why;
  // The modes are read even when the levels failed. Only the first error is kept, so a problem
  // with the levels file hides one with the modes file.
  if (!readDataFile(modesFile, text, why)) {
    if (error.empty()) error = "cannot read " + modesFile.string() + ": " + why;
  } else if (!parseModes(text, data.survival, data.hunter, why) && error.empty()) {
    error = modesFile.string() + ": " + why;
  }
  return data;
}

std::vector<std::string> unplayableLevels(const std::filesystem::path& dataDir, int count) {
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // size.
  std::vector<std::string> why(static_cast<std::size_t>(std::max(count, 0)));
  std::string text, readError, parseError;
  const auto file = dataDir / "levels.json";
  std::vector<LevelSpec> levels;
  if (!readDataFile(file, text, readError)) {
    std::fill(why.begin(), why.end(), "the level file cannot be read (" + readError + ")");
    return why;
  }
  // False with an empty list means that nothing could be used, so every level gets the same
  // reason. False with entries in the list means that some were dropped, and the loop below names
  // those one by one.
  if (!parseLevels(text, levels, parseError) && levels.empty()) {
    std::fill(why.begin(), why.end(), "the level file is damaged (" + parseError + ")");
    return why;
  }
  for (std::size_t i = 0; i < why.size(); ++i) {
    if (i >= levels.size()) why[i] = "it is missing from the level file";
    else if (!levels[i].usable) why[i] = "its entry in the level file is damaged (" + levels[i].damage + ")";
  }
  return why;
}

}  // namespace content
