#include "content/level_table.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace content {
namespace {

using nlohmann::json;

engine::Vec3 vec3(const json& j) {
  if (!j.is_array() || j.size() != 3) throw std::runtime_error("a position must be three numbers");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

StartPoint startPoint(const json& j) {
  StartPoint s;
  s.position = vec3(j.at("position"));
  s.yaw = j.value("yaw", 0.0f);
  s.pitch = j.value("pitch", 0.0f);
  return s;
}

std::vector<engine::Vec3> points(const json& j) {
  std::vector<engine::Vec3> out;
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
  return out;
}

bool readFile(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

}  // namespace

bool parseLevels(const std::string& text, std::vector<LevelSpec>& levels, std::string& error) {
  try {
    const json root = json::parse(text);
    std::vector<LevelSpec> out;
    for (const auto& l : root.at("levels")) {
      LevelSpec spec;
      spec.level = l.at("level").get<int>();
      if (spec.level != static_cast<int>(out.size()) + 1)
        throw std::runtime_error("level " + std::to_string(spec.level) + " is out of order (expected " +
                                 std::to_string(out.size() + 1) + ")");
      spec.landscape = l.value("landscape", std::string());
      spec.start = startPoint(l.at("start"));
      spec.noOtherKills = l.value("noOtherKills", false);
      for (const auto& t : l.value("targets", json::array())) {
        TargetSpec target;
        target.targetName = t.at("targetName").get<std::string>();
        target.targetCount = t.at("targetCount").get<int>();
        if (target.targetCount < 0) throw std::runtime_error("a negative target count");
        target.targetSprite = t.value("targetSprite", std::string());
        target.positions = points(t.value("positions", json::array()));
        spec.targets.push_back(std::move(target));
      }
      parseCast(l, spec.level, spec.cast, spec.warnings);
      for (const auto& b : spec.cast.soldiers)
        if (!b.target) spec.others.push_back({b.name, b.position});
      for (const auto& c : spec.cast.civilians) spec.civilians.push_back(c.position);
      spec.paths = castPaths(spec.cast);
      spec.story = l.value("story", std::string());
      out.push_back(std::move(spec));
    }
    levels = std::move(out);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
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
  if (!readFile(levelsFile, text)) error = "cannot read " + levelsFile.string();
  else if (!parseLevels(text, data.levels, why)) error = levelsFile.string() + ": " + why;
  if (!readFile(modesFile, text)) {
    if (error.empty()) error = "cannot read " + modesFile.string();
  } else if (!parseModes(text, data.survival, data.hunter, why) && error.empty()) {
    error = modesFile.string() + ": " + why;
  }
  return data;
}

}  // namespace content
