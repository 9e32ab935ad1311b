/*
 * Turns the selected mode and Campaign level into an index, then applies that entry of the
 * landscape list to the terrain objects and the world's render settings. It runs once at start,
 * and SetEnvironment can be called again to switch.
 */
#include "game/environment/environment_setting.h"

#include "engine/world.h"
#include "game/frontend/level_selection.h"

EnvironmentNum EnvironmentSetting::Choose(ModeSelection::ModeType mode, int level,
                                          const std::vector<LevelEnvironment>& levels) {
  switch (mode) {
    case ModeSelection::Hunter: return EnvironmentNum::African;
    case ModeSelection::Survival: return EnvironmentNum::DesertNight;
    case ModeSelection::Campaign: break;
  }
  // With three entries, level 3 reads entry 2, while levels 0 and 4 get the Desert.
  if (level < 1 || level > static_cast<int>(levels.size())) return EnvironmentNum::Desert;
  return levels[static_cast<std::size_t>(level - 1)].environmentNum;
}

const char* EnvironmentSetting::Name(EnvironmentNum n) {
  switch (n) {
    case EnvironmentNum::Desert: return "Desert";
    case EnvironmentNum::DesertNight: return "DesertNight";
    case EnvironmentNum::Tropical: return "Tropical";
    case EnvironmentNum::Volcanic: return "Volcanic";
    case EnvironmentNum::African: return "African";
  }
  return "Desert";
}

bool EnvironmentSetting::Parse(const std::string& name, EnvironmentNum& out) {
  // African must stay the last enumerator, as a value added after it would not be found. On
  // failure `out` keeps its old value.
  for (int i = 0; i <= static_cast<int>(EnvironmentNum::African); ++i)
    if (name == Name(static_cast<EnvironmentNum>(i))) {
      out = static_cast<EnvironmentNum>(i);
      return true;
    }
  return false;
}

void EnvironmentSetting::start() {
  SetEnvironment(static_cast<int>(Choose(ModeSelection::Selected(), LevelSelection::Selected(), levelEnvironment)));
}

void EnvironmentSetting::SetEnvironment(int index) {
  // Hiding comes before the range check, so a bad index leaves no terrain shown, but sky, fog and
  // `current_` stay as they were.
  for (auto& e : environment)
    if (e.terrainPrefab) e.terrainPrefab->setActive(false);
  if (index < 0 || index >= static_cast<int>(environment.size())) {
    world().log().warning("EnvironmentSetting: no landscape " + std::to_string(index));
    return;
  }
  const Environment& e = environment[static_cast<std::size_t>(index)];
  engine::RenderSettings& r = engine::RenderSettings::of(world());
  // This replaces the whole look, so it must come before the ambient and fog lines or it would
  // overwrite them.
  r = e.skybox.look;
  r.ambient = e.ambientColor;
  r.fogColor = e.fogColor;
  r.fog = e.enableFog;
  if (e.terrainPrefab) e.terrainPrefab->setActive(true);
  current_ = index;
}
