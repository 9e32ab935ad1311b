/*
 * Sets up the surroundings of a mission. buildEnvironment chooses the landscape for the mode and
 * level, builds it and hands the wind to an environment holder; buildLevelPlace later puts a
 * Campaign level's props and zones on that ground. Both read places.json and work out the same
 * footprints for a LandscapeSite, so the spots kept clear in the landscape are the ones the props
 * are built on. The action camera and the scope readout are built independently of these two.
 */
#include "content/level_place.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/landscape.h"
#include "content/places.h"
#include "engine/ui/ui_builders.h"
#include "engine/ui/ui_rect.h"
#include "game/environment/environment_setting.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/mode_selection.h"
#include "game/player/action_presets.h"
#include "game/player/as_action_camera.h"
#include "game/player/scope_readout.h"
#include "kit/environment_holder.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

// Problems go to the log and are not passed on. A file that cannot be read or parsed gives an
// empty list, so placeOf finds nothing and the callers carry on without a place.
std::vector<PlaceSpec> places(engine::World& world) {
  std::string error;
  std::vector<std::string> warnings;
  auto out = loadPlaces(world.paths().streamingAssets / "data", error, warnings);
  if (!error.empty()) world.log().error("GameplayScene: " + error);
  for (const auto& w : warnings) world.log().warning("places.json: " + w);
  return out;
}

// The flee points of the level's runners, by target name, from the cast in levels.json.
std::vector<std::pair<std::string, Vec3>> runnerFleePoints(engine::World& world, int level) {
  std::vector<std::pair<std::string, Vec3>> out;
  std::ifstream in(world.paths().streamingAssets / "data" / "levels.json");
  // With exceptions turned off, a missing or malformed file gives a discarded value, which the
  // next line turns into an empty list.
  const auto all = nlohmann::json::parse(in, nullptr, false);
  if (all.is_discarded() || !all.contains("levels") || level < 1 || level > static_cast<int>(all["levels"].size()))
    return out;
  // Levels count from 1 and the array from 0, so level 3 reads entry 2; the range check above must
  // come first.
  for (const auto& t : all["levels"][static_cast<std::size_t>(level - 1)].value("targets", nlohmann::json::array()))
    for (const auto& role : t.value("roles", nlohmann::json::array())) {
      const auto flee = role.value("flee", nlohmann::json());
      // Only a runner with a flee point of exactly three entries passes; a runner without one gets
      // no escape zone from here.
      if (role.value("role", std::string()) != "runner" || !flee.is_array() || flee.size() != 3) continue;
      out.push_back({t.value("targetName", std::string("Target")),
                     Vec3{flee[0].get<float>(), flee[1].get<float>(), flee[2].get<float>()}});
    }
  return out;
}

// Returns null for a level outside 1 to the size of the list. The pointer goes into data.levels,
// so it holds only while that vector is left unchanged.
const LevelSpec* levelSpec(const GameplayData& data, int level) {
  if (level < 1 || level > static_cast<int>(data.levels.size())) return nullptr;
  return &data.levels[static_cast<std::size_t>(level - 1)];
}

}  // namespace

LandscapeSite buildEnvironment(engine::World& world, const GameplayData& data) {
  const auto mode = ModeSelection::Selected();
  const int level = LevelSelection::Selected();
  auto object = world.createObject("EnvironmentSetting");
  auto setting = object->addComponent<EnvironmentSetting>();
  for (const auto& l : data.levels) {
    LevelEnvironment e;
    if (!EnvironmentSetting::Parse(l.landscape, e.environmentNum))
      world.log().warning("GameplayScene: level " + std::to_string(l.level) + " names no landscape of the five");
    // Pushed even when Parse fails, so that entry k - 1 still belongs to level k.
    setting->levelEnvironment.push_back(e);
  }
  const EnvironmentNum chosen = EnvironmentSetting::Choose(mode, level, setting->levelEnvironment);
  LandscapeSite site = landscapeSiteFor(data, mode, level);
  site.name = EnvironmentSetting::Name(chosen);
  Vec3 wind;
  // Only Campaign levels have a place. In the other modes the wind keeps its default and the site
  // stays as landscapeSiteFor gave it.
  if (mode == ModeSelection::Campaign)
    if (const LevelSpec* spec = levelSpec(data, level)) {
      const auto all = places(world);
      if (const PlaceSpec* place = placeOf(all, level)) {
        // This has to be set before buildLandscape runs in the loop below, because that call
        // receives the site with its clear patches.
        site.keepClear = placeFootprints(*spec, *place);
        wind = place->wind;
      }
    }
  for (int i = 0; i <= static_cast<int>(EnvironmentNum::African); ++i) {
    // The list is filled in enum order, so environment[i] is the landscape with number i; the
    // lookup by `chosen` after the loop relies on that.
    const auto n = static_cast<EnvironmentNum>(i);
    Environment e;
    e.skybox.name = EnvironmentSetting::Name(n);
    e.skybox.look = engine::RenderSettings::landscape(e.skybox.name);
    e.ambientColor = e.skybox.look.ambient;
    e.enableFog = e.skybox.look.fog;
    e.fogColor = e.skybox.look.fogColor;
    // Only the landscape of this run is built; the others stay empty and hidden.
    e.terrainPrefab = world.createObject(std::string("Landscape") + e.skybox.name, object);
    if (n == chosen) buildLandscape(world, site, e.terrainPrefab);
    e.terrainPrefab->setActive(false);
    setting->environment.push_back(e);
  }
  // The landscape is in place from the scene's first frame, before the setting's own start; the
  // sky follows in that start.
  setting->environment[static_cast<std::size_t>(chosen)].terrainPrefab->setActive(true);
  world.createObject("Environment")->addComponent<kit::EnvironmentHolder>(wind);
  return site;
}

void buildLevelPlace(engine::World& world, const GameplayData& data, int level, const Ref<GameObject>& levelObject) {
  const LevelSpec* spec = levelSpec(data, level);
  if (!spec) return;
  const auto all = places(world);
  const PlaceSpec* found = placeOf(all, level);
  if (!found) return;
  // A copy, since the escape zones added below must not go into the loaded list, which is const
  // here.
  PlaceSpec place = *found;
  // Where the level's runners flee to is where they escape.
  for (const auto& [name, at] : runnerFleePoints(world, level)) {
    ZoneSpec z;
    z.kind = "escape";
    z.name = name + "Escape";
    z.at = at;
    // 24 by 24 on the ground, so the zone reaches 12 units to each side of the flee point, and 6
    // high.
    z.size = {24, 6, 24};
    z.afterFirstShot = true;  // the ground around the point: once there he is out of reach
    place.zones.push_back(z);
  }
  LandscapeSite site = landscapeSiteFor(data, ModeSelection::Campaign, level);
  // Footprints come from props alone, so the zones added above do not change them and they match
  // those used in buildEnvironment.
  site.keepClear = placeFootprints(*spec, place);
  // The vantage point is 1.6 above the start position as given in the data; sight lines to the
  // cast are measured from here.
  const Vec3 eye = spec->start.position + Vec3{0, 1.6f, 0};
  // The lambda holds its own copy of the site and lives until buildPlace returns, which is as long
  // as the builder needs it.
  buildPlace(world, levelObject, *spec, place, eye, [site](float x, float z) { return landscapeGroundHeight(site, x, z); });
}

void buildActionCamera(engine::World& world) {
  auto o = world.createObject("ActionCamera");
  auto camera = o->addComponent<engine::Camera>();
  camera->fieldOfView = 40.0f;
  camera->farClip = 3000.0f;
  camera->depth = 2.0f;
  camera->setEnabled(false);
  auto cam = o->addComponent<AS_ActionCamera>();
  cam->HaveAnotherTimeSytem = true;  // the pause and the briefing own the time scale
  // One is drawn per bullet.
  cam->ActionPresets.push_back(world.createObject("AP_BulletFollowPreset", o)->addComponent<AP_BulletFollowPreset>());
  cam->ActionPresets.push_back(world.createObject("AP_FastHitPreset", o)->addComponent<AP_FastHitPreset>());
  cam->ActionPresets.push_back(world.createObject("AP_HitSlowPreset", o)->addComponent<AP_HitSlowPreset>());
  cam->ActionPresets.push_back(world.createObject("AP_SlowHitPreset", o)->addComponent<AP_SlowHitPreset>());
  cam->ActionPresets.push_back(world.createObject("AP_SlowMotionPreset", o)->addComponent<AP_SlowMotionPreset>());
}

void buildScopeReadout(engine::World& world, const Ref<GameObject>& scopeOverlay, const Ref<engine::Camera>& camera) {
  // Without an overlay there is nothing to show the texts on, so no readout is made either.
  if (!scopeOverlay) return;
  // The readout keeps measuring while the scope is down; its texts show with the scope overlay.
  auto readout = world.createObject("ScopeReadout")->addComponent<ScopeReadout>();
  auto holder = engine::ui::createGroup(world, "ScopeReadoutTexts", scopeOverlay);
  readout->cam = camera;
  // Low in the ring, left and right of the vertical line, clear of the crosshair.
  auto place = [&](const char* name, float dx) {
    auto t = engine::ui::createText(world, name, holder, {0, 0, 220, 36}, "", 24, {0.95f, 0.85f, 0.3f, 1});
    t->raycastTarget = false;
    t->alignment = engine::TextAlign::MiddleCenter;
    auto& r = *t->getComponent<engine::UiRect>();
    // Anchor and pivot share the same horizontal centre, so dx is the distance of the text's
    // middle from the vertical line. At -120 a text 220 wide spans -230 to -10, at 120 it spans 10
    // to 230, which leaves a gap of 20 between them.
    r.anchorMin = r.anchorMax = {0.5f, 1.0f};
    r.pivot = {0.5f, 1.0f};
    r.anchoredPosition = {dx, -150};
    r.sizeDelta = {220, 36};
    return t;
  };
  readout->rangeText = place("ScopeRange", -120);
  readout->windText = place("ScopeWind", 120);
}

}  // namespace content
