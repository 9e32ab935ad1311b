#include <nlohmann/json.hpp>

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
  for (const auto& b : world.findObjectsOfType<engine::Behaviour>(true)) {
    auto* c = dynamic_cast<const ReportedCharacter*>(b.get());
    if (!c) continue;
    const auto& o = b->go();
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
}

}  // namespace

void registerCharactersReport() { engine::StateReport::add("characters", writeCharacters); }

}  // namespace content
