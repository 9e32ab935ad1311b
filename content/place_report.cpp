/*
 * Writes the state of a mission's surroundings as JSON sections: environment, zones, action camera
 * and scope. registerPlaceReport hands the four writers to the state report, each under the key it
 * fills. They only read from live objects and registries, and apart from the zones a section is
 * left out when its object does not exist.
 */
#include <nlohmann/json.hpp>

#include "content/level_place.h"
#include "engine/render/render_settings.h"
#include "engine/state_report.h"
#include "engine/world.h"
#include "game/environment/environment_setting.h"
#include "game/mission/zone_body.h"
#include "game/player/as_action_camera.h"
#include "game/player/scope_readout.h"
#include "kit/kit_registry.h"

namespace content {
namespace {

// Alpha is dropped.
nlohmann::json rgb(engine::Color c) { return {c.r, c.g, c.b}; }

// state.environment: the landscape shown and the sky, ambient light and fog it set.
void writeEnvironment(engine::World& world, nlohmann::json& state) {
  auto settings = world.findObjectsOfType<EnvironmentSetting>(true);
  if (settings.empty()) return;
  const auto& s = *settings.front();
  // A negative index means no landscape is current; the name and sky are then written as empty
  // strings.
  const int i = s.current();
  const auto& look = engine::RenderSettings::of(world);
  auto& e = state["environment"];
  e["landscape"] = i >= 0 ? EnvironmentSetting::Name(static_cast<EnvironmentNum>(i)) : "";
  // Also checked against the list's size, since the current index may be set while fewer
  // environments are filled in.
  e["sky"] = i >= 0 && i < static_cast<int>(s.environment.size()) ? s.environment[static_cast<std::size_t>(i)].skybox.name : "";
  e["fog"] = look.fog;
  e["fogColor"] = rgb(look.fogColor);
  e["ambient"] = rgb(look.ambient);
  e["skyTop"] = rgb(look.skyTop);
  auto& shown = e["shown"] = nlohmann::json::array();
  // Taken from the objects that are really active and not from the current index, so a landscape
  // left visible by mistake would appear here as a second name.
  for (const auto& env : s.environment)
    if (env.terrainPrefab && env.terrainPrefab->activeInHierarchy()) shown.push_back(env.skybox.name);
  const engine::Vec3 wind = kit::KitRegistry::wind();
  e["wind"] = {wind.x, wind.y, wind.z};
}

// state.zones: every zone built in this scene, also those that fired and removed themselves.
void writeZones(engine::World& world, nlohmann::json& state) {
  // Created before the loop, so a scene without zones reports an empty list and not a missing key.
  auto& list = state["zones"] = nlohmann::json::array();
  for (const auto& z : ReportedZone::entries(world.sceneLoadCount()))
    list.push_back({{"name", z.name}, {"kind", z.kind}, {"triggered", z.triggered}});
}

void writeActionCamera(engine::World& world, nlohmann::json& state) {
  auto cam = kit::KitRegistry::actionCamera<AS_ActionCamera>();
  if (!cam) return;
  auto& a = state["actionCamera"];
  a["active"] = cam->cameraTemp;
  a["preset"] = cam->lastPreset();
  a["timeScale"] = world.time().timeScale;
  a["presets"] = static_cast<int>(cam->ActionPresets.size());
}

void writeScope(engine::World& world, nlohmann::json& state) {
  auto readouts = world.findObjectsOfType<ScopeReadout>(true);
  if (readouts.empty()) return;
  const auto& r = *readouts.front();
  auto& s = state["scope"];
  s["range"] = r.range;
  s["rangeText"] = r.rangeText ? r.rangeText->text() : "";
  s["wind"] = {{"strength", r.windStrength}, {"across", r.windAcross}, {"along", r.windAlong},
               {"text", r.windText ? r.windText->text() : ""}};
  // The range text alone decides this. It is active in the hierarchy only while the overlay above
  // it is, so this tells whether the scope's texts can be seen.
  s["shown"] = r.rangeText && r.rangeText->gameObject() && r.rangeText->go().activeInHierarchy();
}

}  // namespace

void registerPlaceReport() {
  engine::StateReport::add("environment", writeEnvironment);
  engine::StateReport::add("zones", writeZones);
  engine::StateReport::add("actionCamera", writeActionCamera);
  engine::StateReport::add("scope", writeScope);
}

}  // namespace content
