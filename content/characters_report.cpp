#include <nlohmann/json.hpp>

#include "content/cast_record.h"
#include "content/gameplay_scene.h"
#include "engine/game_object.h"
#include "engine/state_report.h"
#include "engine/world.h"
#include "game/characters/reported_character.h"

namespace content {
namespace {

// state.characters.list[]: one entry per character behaviour in the scene, live or dead.
void writeCharacters(engine::World& world, nlohmann::json& state) {
  auto& list = state["characters"]["list"] = nlohmann::json::array();
  const engine::GameObject* last = nullptr;
  for (const auto& b : world.findObjectsOfType<engine::Behaviour>(true)) {
    auto* c = dynamic_cast<const ReportedCharacter*>(b.get());
    if (!c) continue;
    const auto& o = b->go();
    // A body with several character behaviours (a civilian and its route walk) is one character:
    // the first behaviour added speaks for it.
    if (&o == last || o.isTemplate()) continue;
    if (o.activeSelf() && !o.activeInHierarchy()) continue;  // a spawner's walker template
    bool seen = false;
    for (const auto& other : o.behaviours()) {
      if (other.get() == b.get()) break;
      if (dynamic_cast<const ReportedCharacter*>(other.get())) seen = true;
    }
    if (seen) continue;
    last = &o;
    const engine::Vec3 p = o.position();
    list.push_back({{"name", o.name()},
                    {"tag", o.tag()},
                    {"kind", c->reportKind()},
                    {"state", c->reportState()},
                    {"movementX", c->reportMovementX()},
                    {"hp", c->reportHp()},
                    {"position", {p.x, p.y, p.z}},
                    {"frozen", c->reportFrozen()}});
  }
  // Those who died and have been removed since: their last place, as dead.
  for (const auto& record : world.findObjectsOfType<CastRecord>(true))
    for (std::size_t i = 0; i < record->characters.size() && i < record->bodies.size(); ++i) {
      const auto body = record->bodies[i];
      const auto behaviour = record->characters[i];
      if (body || !body.assigned() || !behaviour.assigned()) continue;
      auto* c = dynamic_cast<const ReportedCharacter*>(behaviour.get());
      if (!c) continue;
      const engine::Vec3 p = body.get()->position();
      list.push_back({{"name", body.get()->name()},
                      {"tag", body.get()->tag()},
                      {"kind", c->reportKind()},
                      {"state", "dead"},
                      {"movementX", 0},
                      {"hp", 0.0},
                      {"position", {p.x, p.y, p.z}},
                      {"frozen", false}});
    }
}

}  // namespace

void registerCharactersReport() { engine::StateReport::add("characters", writeCharacters); }

}  // namespace content
