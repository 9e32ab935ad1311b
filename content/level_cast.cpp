/*
 * Turns the JSON of one level into the lists of a LevelCast. Small readers check one value each
 * and throw a FieldError when it has the wrong shape; parseCast runs them entry by entry and turns
 * a throw into a warning, so a bad entry costs only itself. Each entry is built in a local and
 * pushed as its last step, which keeps half-read ones out of the cast. Both the cast and the
 * warnings are appended to, not cleared first.
 */
#include "content/level_cast.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace content {
namespace {

using nlohmann::json;

// A field that cannot be read: names the field for the warning.
struct FieldError : std::runtime_error {
  // The field leads the message because the catching code prints what() as it is, giving for
  // example "level 3: mines[2]: position: expected three numbers; entry skipped".
  FieldError(const std::string& field, const std::string& why) : std::runtime_error(field + ": " + why) {}
};

engine::Vec3 vec3(const json& j, const std::string& field) {
  // The size test must come before the indexing: on a const json array, an index past the end is
  // undefined behaviour, not an exception.
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    throw FieldError(field, "expected three numbers");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// One unreadable point throws away the whole route, and with it the entry that holds it. An empty
// list is accepted here; callers that need a point check for that themselves.
std::vector<engine::Vec3> route(const json& j, const std::string& field) {
  std::vector<engine::Vec3> out;
  if (!j.is_array()) throw FieldError(field, "expected a list of points");
  for (std::size_t i = 0; i < j.size(); ++i) out.push_back(vec3(j[i], field + "[" + std::to_string(i) + "]"));
  return out;
}

// Only a missing field gives the fallback. One that is present with another type, null included,
// throws.
float number(const json& e, const char* field, float fallback) {
  if (!e.contains(field)) return fallback;
  if (!e[field].is_number()) throw FieldError(field, "expected a number");
  return e[field].get<float>();
}

bool flag(const json& e, const char* field, bool fallback) {
  if (!e.contains(field)) return fallback;
  if (!e[field].is_boolean()) throw FieldError(field, "expected true or false");
  return e[field].get<bool>();
}

std::string text(const json& e, const char* field, const std::string& fallback) {
  if (!e.contains(field)) return fallback;
  if (!e[field].is_string()) throw FieldError(field, "expected text");
  return e[field].get<std::string>();
}

// Null gives a default RoleSpec, which is how a target body without a role of its own gets one. An
// object without "role" is a guard.
RoleSpec role(const json& e) {
  RoleSpec r;
  if (e.is_null()) return r;
  if (!e.is_object()) throw FieldError("role", "expected an object");
  r.role = text(e, "role", "guard");
  if (r.role != "guard" && r.role != "patrol" && r.role != "runner" && r.role != "shooter")
    throw FieldError("role", "unknown role '" + r.role + "'");
  if (e.contains("route")) r.route = route(e["route"], "route");
  // Other roles may carry a route too, but only a patrol is refused without one.
  if (r.role == "patrol" && r.route.empty()) throw FieldError("route", "a patrol needs a route");
  if (e.contains("flee")) {
    r.flee = vec3(e["flee"], "flee");
    // The flag tells a flee point at the origin from no flee point at all.
    r.hasFlee = true;
  }
  r.loop = flag(e, "loop", true);
  const bool shooter = r.role == "shooter";
  // Soldiers notice who comes close; a wider search would have them fall on the bystanders
  // around them before the player has done anything.
  r.detect = number(e, "detect", shooter ? 30.0f : 6.0f);
  r.attack = number(e, "attack", 10.0f);
  r.close = number(e, "close", 20.0f);
  r.rush = flag(e, "rush", false);
  // Zero passes; only negative distances are refused.
  if (r.detect < 0 || r.attack < 0 || r.close < 0) throw FieldError("detect", "distances must not be negative");
  return r;
}

// Runs `read` on each entry of `list`; an entry that throws is reported and skipped.
template <class F>
void eachEntry(const json& level, const char* list, int levelNumber, std::vector<std::string>& warnings, F&& read) {
  // A level may leave a list out: nothing is placed and no warning is given.
  if (!level.contains(list)) return;
  const json& entries = level[list];
  if (!entries.is_array()) {
    warnings.push_back("level " + std::to_string(levelNumber) + ": " + list + ": expected a list; none placed");
    return;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The try sits inside the loop so that later entries are still read after a failure. Catching
    // std::exception covers the JSON library's own errors as well as FieldError.
    try {
      read(entries[i]);
    } catch (const std::exception& e) {
      warnings.push_back("level " + std::to_string(levelNumber) + ": " + list + "[" + std::to_string(i) + "]: " +
                         e.what() + "; entry skipped");
    }
  }
}

}  // namespace

void parseCast(const json& level, int n, LevelCast& cast, std::vector<std::string>& warnings) {
  // Targets: one body per position, each with the role at the same index of "roles".
  if (level.contains("targets") && level["targets"].is_array())
    for (std::size_t t = 0; t < level["targets"].size(); ++t) {
      const json& target = level["targets"][t];
      // A target without a text name is passed over without a warning, unlike an unreadable body
      // below.
      if (!target.is_object() || !target.contains("targetName") || !target["targetName"].is_string()) continue;
      const std::string name = target["targetName"].get<std::string>();
      // Missing lists become empty ones: without positions there are no bodies, without roles each
      // body gets the default role.
      const json positions = target.value("positions", json::array());
      const json roles = target.value("roles", json::array());
      for (std::size_t i = 0; i < positions.size(); ++i) {
        try {
          CastBody b;
          b.name = name;
          b.target = true;
          b.position = vec3(positions[i], "positions[" + std::to_string(i) + "]");
          // With three positions and two roles, body 2 is past the end of the roles and gets null,
          // hence the default role. Roles beyond the last position are not read.
          b.role = role(i < roles.size() ? roles[i] : json());
          cast.soldiers.push_back(std::move(b));
        } catch (const std::exception& e) {
          warnings.push_back("level " + std::to_string(n) + ": targets[" + std::to_string(t) + "] " + name + " body " +
                             std::to_string(i) + ": " + e.what() + "; entry skipped");
        }
      }
    }
  eachEntry(level, "others", n, warnings, [&](const json& e) {
    if (!e.is_object()) throw FieldError("entry", "expected an object");
    CastBody b;
    if (!e.contains("name") || !e["name"].is_string()) throw FieldError("name", "expected text");
    b.name = e["name"].get<std::string>();
    if (!e.contains("position")) throw FieldError("position", "missing");
    b.position = vec3(e["position"], "position");
    // The whole entry is handed over, so role, route, detect and the rest stand beside name and
    // position instead of in an object of their own.
    b.role = role(e);
    cast.soldiers.push_back(std::move(b));
  });
  eachEntry(level, "civilians", n, warnings, [&](const json& e) {
    CivilianSpec c;
    // A civilian is either a bare [x, y, z], who gets no route or flee point, or an object that
    // may add both.
    if (e.is_array()) {
      c.position = vec3(e, "position");
    } else {
      if (!e.is_object() || !e.contains("position")) throw FieldError("position", "missing");
      c.position = vec3(e["position"], "position");
      if (e.contains("route")) c.route = route(e["route"], "route");
      if (e.contains("flee")) {
        c.flee = vec3(e["flee"], "flee");
        c.hasFlee = true;
      }
    }
    cast.civilians.push_back(std::move(c));
  });
  eachEntry(level, "mines", n, warnings, [&](const json& e) { cast.mines.push_back(vec3(e, "position")); });
  eachEntry(level, "walkers", n, warnings, [&](const json& e) {
    if (!e.is_object() || !e.contains("spawn")) throw FieldError("spawn", "missing");
    WalkerSpawnSpec w;
    w.spawn = vec3(e["spawn"], "spawn");
    if (!e.contains("routes") || !e["routes"].is_array() || e["routes"].empty())
      throw FieldError("routes", "expected at least one route");
    for (std::size_t i = 0; i < e["routes"].size(); ++i) {
      // The field name grows with the nesting: a bad third point in the second route is reported
      // as "routes[1][2]".
      auto r = route(e["routes"][i], "routes[" + std::to_string(i) + "]");
      if (r.empty()) throw FieldError("routes[" + std::to_string(i) + "]", "a route needs a point");
      w.routes.push_back(std::move(r));
    }
    // The cast drops the fraction before the check below: 1.9 becomes 1 and passes, 0.5 becomes 0
    // and is refused.
    w.max = static_cast<int>(number(e, "max", 1));
    w.total = static_cast<int>(number(e, "total", 3));
    if (w.max < 1 || w.total < 1) throw FieldError("max", "must be at least 1");
    // Any text other than "animal" counts as a person.
    w.animal = text(e, "kind", "person") == "animal";
    cast.walkers.push_back(std::move(w));
  });
  eachEntry(level, "animals", n, warnings, [&](const json& e) {
    if (!e.is_object()) throw FieldError("entry", "expected an object");
    AnimalSpec a;
    a.name = text(e, "name", "Antelope");
    if (!e.contains("route")) throw FieldError("route", "missing");
    a.route = route(e["route"], "route");
    if (a.route.empty()) throw FieldError("route", "needs a point");
    cast.animals.push_back(std::move(a));
  });
  eachEntry(level, "wanderers", n, warnings, [&](const json& e) {
    if (!e.is_object()) throw FieldError("entry", "expected an object");
    WandererSpec w;
    w.name = text(e, "name", "Goat");
    if (!e.contains("home")) throw FieldError("home", "missing");
    w.home = vec3(e["home"], "home");
    w.range = number(e, "range", 10.0f);
    w.speed = number(e, "speed", 1.6f);
    w.count = static_cast<int>(number(e, "count", 1));
    if (w.range <= 0) throw FieldError("range", "must be above 0");
    // Checked after the fraction is dropped, so 20.9 counts as 20 and passes.
    if (w.count < 1 || w.count > 20) throw FieldError("count", "must be 1 to 20");
    cast.wanderers.push_back(std::move(w));
  });
  eachEntry(level, "movers", n, warnings, [&](const json& e) {
    if (!e.is_object()) throw FieldError("entry", "expected an object");
    MoverSpec m;
    m.kind = text(e, "kind", "");
    if (m.kind != "idletorun" && m.kind != "movertoward" && m.kind != "forward")
      throw FieldError("kind", "expected idletorun, movertoward or forward");
    // The kind stands in for a missing name, so it has to be read and checked first.
    m.name = text(e, "name", m.kind);
    m.look = text(e, "look", "person");
    if (!e.contains("position")) throw FieldError("position", "missing");
    m.position = vec3(e["position"], "position");
    // A "forward" mover needs no goal, and one given for it is not read.
    if (m.kind != "forward") {
      if (!e.contains("goal")) throw FieldError("goal", "missing");
      m.goal = vec3(e["goal"], "goal");
    }
    m.heading = number(e, "heading", 0.0f);
    m.speed = number(e, "speed", 2.0f);
    m.walk = number(e, "walk", 1.2f);
    if (m.speed <= 0 || m.walk <= 0) throw FieldError("speed", "must be above 0");
    cast.movers.push_back(std::move(m));
  });
  eachEntry(level, "stuck", n, warnings, [&](const json& e) { cast.stuck.push_back(vec3(e, "position")); });
  eachEntry(level, "hazards", n, warnings, [&](const json& e) {
    if (!e.is_object() || !e.contains("position")) throw FieldError("position", "missing");
    HazardSpec h;
    h.position = vec3(e["position"], "position");
    h.radius = number(e, "radius", 3.0f);
    // Zero is refused here, unlike for the distances of a role.
    if (h.radius <= 0) throw FieldError("radius", "must be above 0");
    cast.hazards.push_back(h);
  });
}

}  // namespace content
