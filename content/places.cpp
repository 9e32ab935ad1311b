/*
 * Reads places.json into PlaceSpecs and builds one of them as objects in the world. Parsing drops
 * a bad prop or zone with a warning and keeps the rest. PlaceBuilder then goes through the props
 * and zones: still parts are gathered in a batch and come out as merged meshes at the end, while
 * colliders, glowing parts and things that move get objects of their own. Positions are relative
 * to a named person or to the level, with y as a height above the ground. placeFootprints works
 * out from the same specs which ground the landscape must keep free.
 */
#include "content/places.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/bodies.h"
#include "content/human_motion.h"
#include "content/landscape_batch.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/civilian_ai.h"
#include "game/characters/enemy_ai.h"
#include "game/core/game_play.h"
#include "game/mission/enemy_fled.h"
#include "game/mission/levelfailed.h"
#include "game/mission/ring_pickup.h"
#include "game/mission/trigger.h"
#include "game/mission/trigger_event.h"
#include "game/mission/zone_body.h"
#include "game/props/animated_sway.h"
#include "game/props/camera_look_at.h"
#include "game/props/disable_object_c.h"
#include "game/props/enable_disable_after_seconds.h"
#include "game/props/jeep_stopper.h"
#include "game/props/play_anim_on_key_up.h"
#include "game/props/random_animation.h"
#include "game/props/rotate.h"
#include "game/props/route_driver.h"
#include "kit/spinner.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveKind;
using engine::Quat;
using engine::Ref;
using engine::Vec3;
using nlohmann::json;

// Two numbers are x and z with y at 0, so [12, -4] gives {12, 0, -4}. Sizes and the wind are read
// with this too, and a size of two numbers has no height.
Vec3 point(const json& j) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) throw std::runtime_error("a point must be [x, z] or [x, y, z]");
  if (j.size() == 2) return {j[0].get<float>(), 0.0f, j[1].get<float>()};
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

Color colour(const json& j) {
  if (!j.is_array() || j.size() != 3) throw std::runtime_error("a colour must be [r, g, b]");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1.0f};
}

// Only the kind and the position are required. Anything thrown here costs this one prop, as
// parsePlaces catches it per entry. The kind is not checked here; PlaceBuilder logs one it does
// not know.
PropSpec prop(const json& j) {
  PropSpec p;
  p.kind = j.at("kind").get<std::string>();
  // An unnamed jeep is called "jeep", and its stop zone "jeepStop".
  p.name = j.value("name", p.kind);
  p.near = j.value("near", std::string());
  p.at = point(j.at("at"));
  p.yaw = j.value("yaw", 0.0f);
  if (j.contains("size")) p.size = point(j["size"]);
  if (j.contains("colour")) {
    p.colour = colour(j["colour"]);
    p.hasColour = true;
  }
  for (const auto& r : j.value("route", json::array())) p.route.push_back(point(r));
  p.speed = j.value("speed", 0.0f);
  p.loop = j.value("loop", false);
  // -1 stands for no stop.
  p.stopAt = j.value("stopAt", -1);
  // vehicle() indexes the route with this value without a further check. A route of three points
  // allows 0 to 2, and an empty route allows no stop at all.
  if (p.stopAt >= static_cast<int>(p.route.size())) throw std::runtime_error("stopAt is past the end of the route");
  p.replaceOnStop = j.value("replaceOnStop", false);
  p.appearAfter = j.value("appearAfter", 0.0f);
  p.spin = j.value("spin", 0.0f);
  p.people = j.value("people", 0);
  if (p.people < 0 || p.people > 12) throw std::runtime_error("people must be 0 to 12");
  p.rider = j.value("rider", std::string());
  return p;
}

ZoneSpec zone(const json& j) {
  ZoneSpec z;
  z.kind = j.at("kind").get<std::string>();
  // Because other kinds are refused here, the last branch in PlaceBuilder::zone only meets
  // "trigger" from the file.
  if (z.kind != "escape" && z.kind != "fail" && z.kind != "trigger")
    throw std::runtime_error("unknown zone kind '" + z.kind + "'");
  z.name = j.value("name", z.kind);
  z.near = j.value("near", std::string());
  z.at = point(j.at("at"));
  if (j.contains("size")) z.size = point(j["size"]);
  z.failCount = j.value("failCount", 1);
  z.destroyOtherObject = j.value("destroyOtherObject", false);
  z.afterFirstShot = j.value("afterFirstShot", false);
  z.allow = j.value("allow", std::vector<std::string>{});
  z.action = j.value("action", std::string("Default"));
  return z;
}

// Returns false only when the file cannot be opened; an empty file gives empty text, which then
// fails in the JSON parse.
bool readFile(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// Factors above 1 brighten and nothing is clamped; alpha stays as it is.
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Hands the place's prisoners and boats to the gameplay controller, whose counts the action
// camera's follow rule reads.
class PlaceCounts : public engine::Behaviour {
 public:
  int prisoners = 0;
  int boats = 0;
  void start() override {
    // Done in start() and not while building; without a controller at that moment the counts are
    // not passed on.
    if (auto gp = GamePlay::instance) {
      gp->prisonerCount = prisoners;
      gp->BoatCount = boats;
    }
  }
};

// Flags and grazing animals keep time with a two-state animator: at rest, or the motion that
// `RandomAnimation` starts when the prop is shown.
engine::AnimatorControllerPtr propController(const char* name, const char* moving, float seconds) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = name;
  // Both states loop. "Rest" is the default, so a prop stays still until something starts the
  // moving state, whose cycle lasts `seconds`.
  c->addState("Rest", 1.0f, true).addState(moving, seconds, true);
  c->defaultState = "Rest";
  return c;
}
// Made on first use and then shared by all flags; a prop that needs its own pace sets the speed on
// its Animator and not here. The controller for grazing animals works the same way.
engine::AnimatorControllerPtr flagController() {
  static const auto shared = propController("Flag", "Wave", 1.4f);
  return shared;
}
engine::AnimatorControllerPtr grazerController() {
  static const auto shared = propController("Grazer", "Graze", 4.0f);
  return shared;
}

// The pieces of one place: static parts merged into a few meshes, solid volumes, and the moving
// props as objects of their own.
class PlaceBuilder {
 public:
  // Keeps references to the level and to groundAt, so both must outlive the builder. The people of
  // the level are gathered here because the sight tests need them before the first prop is placed.
  PlaceBuilder(engine::World& world, const Ref<GameObject>& parent, const LevelSpec& level, Vec3 eye,
               const std::function<float(float, float)>& groundAt)
      : world_(world), level_(level), eye_(eye), groundAt_(groundAt) {
    root_ = world.createObject("Place", parent);
    parent_ = parent;
    for (const auto& t : level.targets) people_.insert(people_.end(), t.positions.begin(), t.positions.end());
    for (const auto& o : level.others) people_.push_back(o.position);
    people_.insert(people_.end(), level.civilians.begin(), level.civilians.end());
  }

  // The order matters: prop() fills the batch and raises the prisoner and boat counts, so both can
  // be read only after the loops.
  void build(const PlaceSpec& place) {
    for (const auto& p : place.props) prop(p);
    for (const auto& z : place.zones) zone(z);
    // A place with neither prisoners nor boats adds no counter and so leaves the controller's own
    // numbers alone.
    if (prisoners_ > 0 || boats_ > 0) {
      auto counts = root_->addComponent<PlaceCounts>();
      counts->prisoners = prisoners_;
      counts->boats = boats_;
    }
    int n = 0;
    // The batch gives back one entry per cell, and each becomes a mesh object with its own levels
    // of detail.
    for (auto& cell : batch_.take()) {
      auto part = world_.createObject("PlaceMesh" + std::to_string(++n), root_);
      auto look = part->addComponent<engine::MeshRenderer>();
      look->customMesh = std::move(cell.mesh);
      look->lods = std::move(cell.lods);
    }
  }

 private:
  // The incoming y is an offset above the terrain, so y = 0 puts the point on the ground.
  Vec3 ground(Vec3 p) const { return {p.x, groundAt_(p.x, p.z) + p.y, p.z}; }

  // Whether a solid of this radius and height at p stands in a line of sight to a person.
  bool blocks(Vec3 p, float radius, float top) const {
    // Each sight line is tested in two steps: first from above, whether the solid is near the
    // line, then by height, whether its top reaches it.
    for (const Vec3& person : people_) {
      const float ex = person.x - eye_.x, ez = person.z - eye_.z;
      const float len2 = ex * ex + ez * ez;
      // A person straight above or below the eye gives no direction on the ground, and the
      // division by len2 below would fail.
      if (len2 < 1e-4f) continue;
      // How far along the line the solid's nearest point lies, from 0 at the eye to 1 at the
      // person. With the eye at the origin, a person at z = 100 and a solid at x = 1, z = 40, s is
      // 0.4.
      const float s = std::clamp(((p.x - eye_.x) * ex + (p.z - eye_.z) * ez) / len2, 0.0f, 1.0f);
      if (s >= 0.999f) continue;  // behind the person
      const float qx = eye_.x + ex * s, qz = eye_.z + ez * s;
      // 1.2 units of room beside the solid: with a radius of 1, its centre must be more than 2.2
      // from the line to count as clear.
      if (std::hypot(p.x - qx, p.z - qz) > radius + 1.2f) continue;
      const float lineHeight = eye_.y + (person.y - eye_.y) * s;
      // The line drops evenly from eye to person. From height 10 down to 0 it is at 6 when s is
      // 0.4, and a solid whose top is above 5.7 there blocks it.
      if (groundAt_(p.x, p.z) + top > lineHeight - 0.3f) return true;
    }
    return false;
  }
  // Moves a solid away from the vantage point until it leaves every line of sight.
  Vec3 unblocked(Vec3 p, float radius, float top) const {
    Vec3 away{p.x - eye_.x, 0, p.z - eye_.z};
    // Nearer than one unit there is no useful direction to push in, so the point stays.
    if (away.length() < 1.0f) return p;
    away = away.normalized();
    // Moves 3 units at a time and tests again against all people, since leaving one line can mean
    // entering another. It gives up after 40 steps, 120 units, and keeps the last position.
    for (int i = 0; i < 40 && blocks(p, radius, top); ++i) p = p + away * 3.0f;
    return p;
  }

  // Adds a still piece to the batch. `base` is in world units and `local` is turned by the prop's
  // yaw, so a prop can be laid out as if it faced +Z. A y in `turn` comes on top of that yaw.
  void part(PrimitiveKind kind, Vec3 base, float yaw, Vec3 local, Vec3 scale, Color c, Vec3 turn = {}) {
    batch_.add(kind, base + Quat::euler(0, yaw, 0) * local, scale, c, {turn.x, yaw + turn.y, turn.z});
  }
  // A part that gives light: drawn on its own with a colour above 1, which merged meshes cannot
  // hold, so that it stays bright at night and through haze.
  void glow(PrimitiveKind kind, Vec3 base, float yaw, Vec3 local, Vec3 scale, Color c) {
    auto o = world_.createObject("Glow", root_);
    o->setPosition(base + Quat::euler(0, yaw, 0) * local);
    o->setRotation(Quat::euler(0, yaw, 0));
    o->setLocalScale(scale);
    o->addComponent<engine::MeshRenderer>(kind, c);
  }
  // A collider without a renderer. What is seen comes from part(), so a changed shape needs its
  // solid changed as well.
  void solid(const std::string& name, Vec3 base, float yaw, Vec3 local, Vec3 size) {
    auto o = world_.createObject(name, root_);
    o->setPosition(base + Quat::euler(0, yaw, 0) * local);
    o->setRotation(Quat::euler(0, yaw, 0));
    o->addComponent<engine::BoxCollider>()->setSize(size);
  }
  // A drawn piece with its own object under `parent`, for things that move: it follows its parent,
  // which a piece merged into the batch could not do.
  Ref<GameObject> shape(const std::string& name, const Ref<GameObject>& parent, PrimitiveKind kind, Vec3 local,
                        Vec3 scale, Color c, Vec3 turn = {}) {
    auto o = world_.createObject(name, parent);
    o->setLocalPosition(local);
    o->setLocalScale(scale);
    o->setLocalRotation(Quat::euler(turn));
    o->addComponent<engine::MeshRenderer>(kind, c);
    return o;
  }

  void prop(const PropSpec& p) {
    Vec3 at = placePoint(level_, p.near, p.at);
    const Vec3 s = p.size;
    const float y = p.yaw;
    // The prop's own colour if the data gives one, otherwise the usual one for its kind.
    auto c = [&](Color fallback) { return p.hasColour ? p.colour : fallback; };
    const std::string& k = p.kind;
    // Vehicles leave here before any shift out of the sight lines, so they start where the data
    // puts them and their route still fits.
    if (k == "truck" || k == "jeep" || k == "boat" || k == "plane") {
      vehicle(p, at);
      return;
    }
    if (k == "mast" || k == "searchlight") {
      // Fixed measures, because moving() builds these about 12 high whatever size the data gives.
      at = unblocked(at, 1.0f, 12.0f);
      moving(p, ground(at));
      return;
    }
    const float radius = std::max(s.x, s.z) * 0.5f;
    const bool flat = k == "water" || k == "road" || k == "lava" || k == "airstrip";
    // Flat kinds cannot hide anybody and stay in place. The others may be moved, so the ground
    // height is taken only afterwards.
    if (!flat) at = unblocked(at, radius, s.y);
    const Vec3 b = ground(at);
    if (k == "water") {
      part(PrimitiveKind::Box, b, y, {0, 0.04f, 0}, {s.x, 0.08f, s.z}, c({0.16f, 0.36f, 0.5f, 1}));
      // The darker middle lies 0.01 above the first sheet, so that the two surfaces do not share
      // one plane and flicker.
      part(PrimitiveKind::Box, b, y, {0, 0.05f, 0}, {s.x * 0.7f, 0.08f, s.z * 0.7f}, shade(c({0.16f, 0.36f, 0.5f, 1}), 0.85f));
    } else if (k == "road" || k == "airstrip") {
      part(PrimitiveKind::Box, b, y, {0, 0.03f, 0}, {s.x, 0.06f, s.z}, c({0.36f, 0.32f, 0.27f, 1}));
      // Centre stripes every 20 units, the first 5 in from the end, with a bright marker on either
      // side. A strip 100 long gets five, at -45, -25, -5, 15 and 35.
      if (k == "airstrip")
        for (float z = -s.z / 2 + 5; z < s.z / 2; z += 20) {
          part(PrimitiveKind::Box, b, y, {0, 0.07f, z}, {0.6f, 0.05f, 6}, {0.9f, 0.9f, 0.85f, 1});
          for (float side : {-1.0f, 1.0f})
            part(PrimitiveKind::Sphere, b, y, {side * (s.x / 2 + 0.5f), 0.3f, z}, {0.5f, 0.5f, 0.5f}, {4.0f, 2.2f, 0.6f, 1});
        }
    } else if (k == "lava") {
      // A glowing flow with darker crust at its edges; too bright to need a light of its own.
      part(PrimitiveKind::Box, b, y, {0, 0.1f, 0}, {s.x + 3, 0.3f, s.z}, {0.12f, 0.08f, 0.07f, 1});
      // Its top is at 0.35 and that of the crust at 0.25, so the flow covers the crust except for
      // 1.5 units on each side.
      glow(PrimitiveKind::Box, b, y, {0, 0.2f, 0}, {s.x, 0.3f, s.z}, {3.2f, 1.1f, 0.2f, 1});
      // The sine of the position strews the bright lumps from side to side in a way that is the
      // same on every run.
      for (float z = -s.z / 2 + 4; z < s.z / 2; z += 9)
        part(PrimitiveKind::Sphere, b, y, {std::sin(z) * s.x * 0.25f, 0.35f, z}, {s.x * 0.4f, 0.4f, 3}, {4.0f, 2.0f, 0.4f, 1});
    } else if (k == "pier") {
      const Color wood = c({0.5f, 0.36f, 0.22f, 1});
      part(PrimitiveKind::Box, b, y, {0, 1.0f, 0}, {s.x, 0.3f, s.z}, wood);
      // Pairs of posts every 4 units, starting 1 in from the end: a pier 10 long has them at -4, 0
      // and 4.
      for (float z = -s.z / 2 + 1; z <= s.z / 2; z += 4)
        for (float side : {-1.0f, 1.0f})
          part(PrimitiveKind::Cylinder, b, y, {side * (s.x / 2 - 0.2f), 0.5f, z}, {0.35f, 0.7f, 0.35f}, shade(wood, 0.7f));
      solid("Pier", b, y, {0, 1.0f, 0}, {s.x, 0.3f, s.z});
    } else if (k == "lantern") {
      part(PrimitiveKind::Cylinder, b, y, {0, 1.1f, 0}, {0.12f, 1.1f, 0.12f}, {0.25f, 0.22f, 0.2f, 1});
      glow(PrimitiveKind::Sphere, b, y, {0, 2.4f, 0}, {0.8f, 0.9f, 0.8f}, c({7.0f, 3.6f, 0.9f, 1}));
      // A pool of light on the ground around it, readable from the vantage point at night.
      glow(PrimitiveKind::Cylinder, b, y, {0, 0.02f, 0}, {7.0f, 0.01f, 7.0f}, {1.15f, 0.7f, 0.28f, 1});
    } else if (k == "fire") {
      glow(PrimitiveKind::Cone, b, y, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, {14.0f, 6.0f, 1.0f, 1});
      glow(PrimitiveKind::Cylinder, b, y, {0, 0.02f, 0}, {4.0f, 0.01f, 4.0f}, {3.0f, 2.0f, 0.9f, 1});
    } else if (k == "stall") {
      const Color canopy = c({0.85f, 0.3f, 0.2f, 1});
      for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
          part(PrimitiveKind::Cylinder, b, y, {sx * s.x / 2, 1.1f, sz * s.z / 2}, {0.12f, 1.1f, 0.12f}, {0.4f, 0.3f, 0.2f, 1});
      part(PrimitiveKind::Box, b, y, {0, 2.3f, 0}, {s.x + 0.6f, 0.15f, s.z + 0.6f}, canopy, {8, 0, 0});
      part(PrimitiveKind::Box, b, y, {0, 0.5f, -s.z / 2 + 0.3f}, {s.x, 1.0f, 0.6f}, {0.55f, 0.42f, 0.28f, 1});
      part(PrimitiveKind::Sphere, b, y, {-0.5f, 1.1f, -s.z / 2 + 0.3f}, {0.4f, 0.3f, 0.4f}, {0.95f, 0.75f, 0.1f, 1});
      part(PrimitiveKind::Sphere, b, y, {0.4f, 1.1f, -s.z / 2 + 0.3f}, {0.4f, 0.3f, 0.4f}, {0.3f, 0.7f, 0.2f, 1});
      // Only the counter stops anything; the posts and the canopy have no collider.
      solid("Stall", b, y, {0, 0.5f, -s.z / 2 + 0.3f}, {s.x, 1.0f, 0.6f});
    } else if (k == "tent") {
      const Color cloth = c({0.72f, 0.64f, 0.5f, 1});
      part(PrimitiveKind::Cone, b, y, {0, 0, 0}, {s.x, s.y, s.z}, cloth);
      part(PrimitiveKind::Box, b, y, {0, 0.7f, -s.z * 0.42f}, {0.9f, 1.4f, 0.1f}, {0.15f, 0.12f, 0.1f, 1}, {-20, 0, 0});
      // A box cannot follow a cone, so it takes 60 percent of each measure. Centred at 0.3 of the
      // height, it still reaches down to the ground.
      solid("Tent", b, y, {0, s.y * 0.3f, 0}, {s.x * 0.6f, s.y * 0.6f, s.z * 0.6f});
    } else if (k == "well") {
      part(PrimitiveKind::Cylinder, b, y, {0, 0.45f, 0}, {1.8f, 0.45f, 1.8f}, c({0.62f, 0.55f, 0.45f, 1}));
      part(PrimitiveKind::Cylinder, b, y, {0, 0.9f, 0}, {1.3f, 0.02f, 1.3f}, {0.1f, 0.15f, 0.2f, 1});
      for (float sx : {-0.8f, 0.8f}) part(PrimitiveKind::Box, b, y, {sx, 1.6f, 0}, {0.15f, 1.4f, 0.15f}, {0.4f, 0.3f, 0.2f, 1});
      part(PrimitiveKind::Box, b, y, {0, 2.4f, 0}, {2.2f, 0.2f, 1.2f}, {0.5f, 0.35f, 0.2f, 1}, {0, 0, 0});
      solid("Well", b, y, {0, 0.45f, 0}, {1.8f, 0.9f, 1.8f});
    } else if (k == "waterTower") {
      for (float sx : {-1.5f, 1.5f})
        for (float sz : {-1.5f, 1.5f}) part(PrimitiveKind::Box, b, y, {sx, 4, sz}, {0.25f, 8, 0.25f}, {0.35f, 0.3f, 0.25f, 1});
      part(PrimitiveKind::Cylinder, b, y, {0, 9.5f, 0}, {4.2f, 1.6f, 4.2f}, c({0.55f, 0.6f, 0.62f, 1}));
      part(PrimitiveKind::Cone, b, y, {0, 11.1f, 0}, {4.6f, 1.0f, 4.6f}, {0.45f, 0.4f, 0.38f, 1});
      // Covers the tank from 7.9 to 11.1. The legs are left open, so one can pass or shoot between
      // them.
      solid("WaterTower", b, y, {0, 9.5f, 0}, {4.2f, 3.2f, 4.2f});
    } else if (k == "hut" || k == "house" || k == "forge" || k == "radioHut") {
      const Color wall = c({0.68f, 0.56f, 0.42f, 1});
      part(PrimitiveKind::Box, b, y, {0, s.y / 2, 0}, {s.x, s.y, s.z}, wall);
      // A cone is placed by its base and a box by its middle, so the thatch sits at the wall
      // height itself and the flat roof half its thickness above.
      if (k == "hut") part(PrimitiveKind::Cone, b, y, {0, s.y, 0}, {s.x * 1.5f, 2.0f, s.z * 1.5f}, {0.72f, 0.62f, 0.36f, 1});
      else part(PrimitiveKind::Box, b, y, {0, s.y + 0.15f, 0}, {s.x + 0.4f, 0.3f, s.z + 0.4f}, shade(wall, 0.75f));
      // The door is on the -Z side. The forge's glow and the radio hut's swinging door use the
      // same side and have to move with it.
      part(PrimitiveKind::Box, b, y, {0, 1.0f, -s.z / 2 - 0.02f}, {1.1f, 2.0f, 0.1f}, {0.12f, 0.1f, 0.08f, 1});
      if (k == "forge") {
        glow(PrimitiveKind::Box, b, y, {s.x * 0.3f, 1.0f, -s.z / 2 - 0.05f}, {1.6f, 1.2f, 0.1f}, {5.0f, 2.0f, 0.3f, 1});
        part(PrimitiveKind::Cylinder, b, y, {-s.x * 0.3f, s.y + 2.0f, 0}, {0.8f, 2.0f, 0.8f}, {0.2f, 0.18f, 0.17f, 1});
      }
      if (k == "radioHut") {
        part(PrimitiveKind::Cylinder, b, y, {s.x * 0.3f, s.y + 4.0f, 0}, {0.12f, 4.0f, 0.12f}, {0.6f, 0.6f, 0.62f, 1});
        part(PrimitiveKind::Sphere, b, y, {s.x * 0.3f, s.y + 8.1f, 0}, {0.35f, 0.35f, 0.35f}, {4.0f, 0.4f, 0.3f, 1});
        hutDoor(b, y, s);
      }
      solid(k == "forge" ? "Forge" : "House", b, y, {0, s.y / 2, 0}, {s.x, s.y, s.z});
    } else if (k == "fort") {
      // Four walls with a gate, a keep in one corner and a balcony on its front.
      const Color stone = c({0.42f, 0.4f, 0.38f, 1});
      const float w = s.x, d = s.z, h = s.y;
      part(PrimitiveKind::Box, b, y, {0, h / 2, d / 2}, {w, h, 1.2f}, stone);
      part(PrimitiveKind::Box, b, y, {-w / 2, h / 2, 0}, {1.2f, h, d}, shade(stone, 0.9f));
      part(PrimitiveKind::Box, b, y, {w / 2, h / 2, 0}, {1.2f, h, d}, shade(stone, 0.9f));
      // The two front pieces are 0.4 of the width each and centred at 0.3 to either side, which
      // leaves a gate of 0.2 of the width in the middle: 6 units in a fort 30 wide.
      part(PrimitiveKind::Box, b, y, {-w * 0.3f, h / 2, -d / 2}, {w * 0.4f, h, 1.2f}, stone);
      part(PrimitiveKind::Box, b, y, {w * 0.3f, h / 2, -d / 2}, {w * 0.4f, h, 1.2f}, stone);
      for (float x = -w / 2; x <= w / 2; x += 2.0f)
        part(PrimitiveKind::Box, b, y, {x, h + 0.4f, -d / 2}, {0.9f, 0.8f, 1.3f}, shade(stone, 1.1f));
      // 1.8 times as high as the walls and centred at half of that, so it stands on the ground.
      part(PrimitiveKind::Box, b, y, {w * 0.25f, h * 0.9f, d * 0.2f}, {w * 0.35f, h * 1.8f, d * 0.35f}, shade(stone, 0.8f));
      part(PrimitiveKind::Box, b, y, {w * 0.25f, h * 1.25f, d * 0.2f - d * 0.2f}, {w * 0.3f, 0.3f, 2.5f}, {0.4f, 0.28f, 0.16f, 1});
      solid("FortWall", b, y, {0, h / 2, d / 2}, {w, h, 1.2f});
      solid("FortWall", b, y, {-w / 2, h / 2, 0}, {1.2f, h, d});
      solid("FortWall", b, y, {w / 2, h / 2, 0}, {1.2f, h, d});
      solid("Keep", b, y, {w * 0.25f, h * 0.9f, d * 0.2f}, {w * 0.35f, h * 1.8f, d * 0.35f});
    } else if (k == "bridge") {
      const Color wood = c({0.42f, 0.3f, 0.2f, 1});
      part(PrimitiveKind::Box, b, y, {0, 1.2f, 0}, {s.x, 0.35f, s.z}, wood);
      for (float side : {-1.0f, 1.0f}) {
        part(PrimitiveKind::Box, b, y, {side * s.x / 2, 2.0f, 0}, {0.15f, 0.15f, s.z}, shade(wood, 0.8f));
        for (float z = -s.z / 2; z <= s.z / 2; z += 3)
          part(PrimitiveKind::Box, b, y, {side * s.x / 2, 1.2f, z}, {0.3f, 2.4f, 0.3f}, shade(wood, 0.7f));
      }
      solid("Bridge", b, y, {0, 1.2f, 0}, {s.x, 0.35f, s.z});
    } else if (k == "pipeline") {
      const Color metal = c({0.5f, 0.5f, 0.46f, 1});
      // The cylinder stands along y and is 2 units high at scale 1. It is therefore turned by 90
      // degrees to lie along z and scaled by half the length, while the box collider takes the
      // full length.
      part(PrimitiveKind::Cylinder, b, y, {0, 1.4f, 0}, {1.0f, s.z / 2, 1.0f}, metal, {90, 0, 0});
      for (float z = -s.z / 2 + 2; z < s.z / 2; z += 8)
        part(PrimitiveKind::Box, b, y, {0, 0.5f, z}, {1.4f, 1.0f, 0.4f}, shade(metal, 0.7f));
      solid("Pipeline", b, y, {0, 1.4f, 0}, {1.0f, 1.0f, s.z});
    } else if (k == "cage") {
      const Color iron = c({0.25f, 0.24f, 0.24f, 1});
      // A bar every half unit. The extra 0.01 keeps the bar at the far edge from being lost to
      // rounding; a cage 3 wide gets seven per side.
      for (float x = -s.x / 2; x <= s.x / 2 + 0.01f; x += 0.5f)
        for (float side : {-1.0f, 1.0f}) part(PrimitiveKind::Box, b, y, {x, s.y / 2, side * s.z / 2}, {0.06f, s.y, 0.06f}, iron);
      for (float z = -s.z / 2; z <= s.z / 2 + 0.01f; z += 0.5f)
        for (float side : {-1.0f, 1.0f}) part(PrimitiveKind::Box, b, y, {side * s.x / 2, s.y / 2, z}, {0.06f, s.y, 0.06f}, iron);
      part(PrimitiveKind::Box, b, y, {0, s.y, 0}, {s.x, 0.1f, s.z}, iron);
      // The captives stand in a row inside, turned towards the bars.
      for (int i = 0; i < p.people; ++i) {
        // Each captive stands in the middle of an equal share of the width: three in a cage 6 wide
        // stand at -2, 0 and 2. With no people the loop does not run, so nothing is divided by 0.
        const float x = -s.x / 2 + (static_cast<float>(i) + 0.5f) * s.x / static_cast<float>(p.people);
        // Every other one stands further back or forward, so that they do not form a straight
        // line.
        const float z = (i % 2 ? 0.25f : -0.25f) * s.z;
        person("Prisoner", "prisoner", root_, b + Quat::euler(0, y, 0) * Vec3{x, 0, z}, y + 180.0f + (i % 2 ? 25.0f : -20.0f), i);
        ++prisoners_;
      }
    } else if (k == "flag") {
      // A pole with a cloth that waves from its top edge.
      const Color cloth = c({0.75f, 0.15f, 0.12f, 1});
      // A height of 1.5 or less is taken as not meant for a pole and replaced by 7.
      const float h = s.y > 1.5f ? s.y : 7.0f;
      part(PrimitiveKind::Cylinder, b, y, {0, h / 2, 0}, {0.14f, h / 2, 0.14f}, {0.55f, 0.55f, 0.55f, 1});
      auto hinge = world_.createObject("Flag", root_);
      hinge->setPosition(b + Vec3{0, h - 0.7f, 0});
      // The cloth has an object of its own at the pole. The panel is 2.2 long and set off by 1.1,
      // so its edge lies on the pole and the sway turns it about that edge.
      auto swing = world_.createObject("Cloth", hinge);
      swing->setLocalRotation(Quat::euler(0, y, 0));
      shape("ClothPanel", swing, PrimitiveKind::Box, {0, 0, 1.1f}, {0.05f, 1.2f, 2.2f}, cloth);
      hinge->addComponent<engine::Animator>(flagController());
      auto sway = hinge->addComponent<AnimatedSway>();
      sway->animator = hinge->getComponent<engine::Animator>();
      sway->part = swing;
      sway->state = "Wave";
      // Repeats the yaw given to the swing object above, as the sway works on that same object.
      sway->rest = {0, y, 0};
      sway->amplitude = {0, 18, 6};
      hinge->addComponent<RandomAnimation>("Wave");
    } else if (k == "herd") {
      // Goats or cattle around a point, heads going down to graze at their own pace.
      const int n = std::max(1, p.people);
      const Color hide = c({0.55f, 0.42f, 0.3f, 1});
      for (int i = 0; i < n; ++i) {
        // A fixed turn of 2.4 radians per animal and radii of 1.5, 2.7 and 3.9 in turn scatter the
        // herd without random numbers. s.x scales both these distances and the animals themselves.
        const float a = static_cast<float>(i) * 2.4f;
        const float r = 1.5f + 1.2f * static_cast<float>(i % 3);
        auto beast = world_.createObject("Grazer", root_);
        // Each animal takes the ground height of its own spot and not that of the herd's centre,
        // so none floats or sinks on a slope.
        beast->setPosition(ground({b.x + std::cos(a) * r * s.x, 0, b.z + std::sin(a) * r * s.x}));
        beast->setRotation(Quat::euler(0, y + static_cast<float>(i) * 67.0f, 0));
        const Color coat = shade(hide, 0.8f + 0.1f * static_cast<float>(i % 3));
        shape("Body", beast, PrimitiveKind::Box, {0, 0.75f * s.x, 0}, Vec3{0.5f, 0.5f, 1.1f} * s.x, coat);
        for (float lx : {-0.18f, 0.18f})
          for (float lz : {-0.4f, 0.4f}) shape("Leg", beast, PrimitiveKind::Box, Vec3{lx, 0.25f, lz} * s.x, Vec3{0.1f, 0.5f, 0.1f} * s.x, shade(coat, 0.8f));
        auto neck = world_.createObject("Neck", beast);
        neck->setLocalPosition(Vec3{0, 0.9f, 0.5f} * s.x);
        shape("Head", neck, PrimitiveKind::Box, Vec3{0, 0.1f, 0.3f} * s.x, Vec3{0.26f, 0.28f, 0.42f} * s.x, shade(coat, 1.1f));
        auto anim = beast->addComponent<engine::Animator>(grazerController());
        // Runs through 0.8, 0.95, 1.1 and 1.25.
        anim->speed = 0.8f + 0.15f * static_cast<float>(i % 4);  // not in step with each other
        auto sway = beast->addComponent<AnimatedSway>();
        sway->animator = anim;
        sway->part = neck;
        sway->state = "Graze";
        sway->rest = {-10, 0, 0};
        sway->amplitude = {55, 0, 0};
        sway->oneWay = true;
        beast->addComponent<RandomAnimation>("Graze");
      }
    } else if (k == "rings") {
      rings(p, b);
    } else if (k == "fence") {
      const Color wood = c({0.45f, 0.35f, 0.24f, 1});
      for (float x = -s.x / 2; x <= s.x / 2 + 0.01f; x += 2.0f) part(PrimitiveKind::Box, b, y, {x, 0.6f, 0}, {0.15f, 1.2f, 0.15f}, wood);
      part(PrimitiveKind::Box, b, y, {0, 0.9f, 0}, {s.x, 0.1f, 0.08f}, wood);
      part(PrimitiveKind::Box, b, y, {0, 0.5f, 0}, {s.x, 0.1f, 0.08f}, wood);
    } else if (k == "crates") {
      const Color crate = c({0.5f, 0.38f, 0.22f, 1});
      part(PrimitiveKind::Box, b, y, {-0.7f, 0.6f, 0}, {1.2f, 1.2f, 1.2f}, crate);
      part(PrimitiveKind::Box, b, y, {0.65f, 0.5f, 0.1f}, {1.0f, 1.0f, 1.0f}, shade(crate, 1.15f), {0, 20, 0});
      part(PrimitiveKind::Box, b, y, {-0.6f, 1.65f, 0}, {0.9f, 0.9f, 0.9f}, shade(crate, 0.9f), {0, 35, 0});
      // One box around the whole stack, from the ground to a height of 2.
      solid("Crates", b, y, {0, 1.0f, 0}, {2.6f, 2.0f, 1.3f});
    } else if (k == "cliff" || k == "ridge") {
      const Color rock = c({0.55f, 0.46f, 0.37f, 1});
      for (int i = 0; i < 5; ++i) {
        // Runs from -0.5 to 0.5, so five overlapping boulders span the width; the remainders of i
        // vary their height and shade.
        const float t = static_cast<float>(i) / 4.0f - 0.5f;
        part(PrimitiveKind::Sphere, b, y, {t * s.x, s.y * (0.35f + 0.1f * static_cast<float>(i % 2)), 0},
             {s.x * 0.35f, s.y * (0.9f + 0.2f * static_cast<float>(i % 3)), s.z}, shade(rock, 0.85f + 0.06f * static_cast<float>(i % 3)));
      }
      // Reaches from the ground to 70 percent of the height, less than the rounded tops that are
      // drawn.
      solid("Cliff", b, y, {0, s.y * 0.35f, 0}, {s.x, s.y * 0.7f, s.z * 0.7f});
    } else if (k == "ivory" || k == "cargo") {
      const Color bundle = c({0.92f, 0.88f, 0.78f, 1});
      // Four bundles 0.6 apart, from -0.9 to 0.9, each turned 10 degrees further than the last.
      // They have no collider.
      for (int i = 0; i < 4; ++i)
        part(PrimitiveKind::Capsule, b, y, {-0.9f + 0.6f * static_cast<float>(i), 0.25f, 0}, {0.25f, 0.9f, 0.25f}, bundle, {90, 10.0f * static_cast<float>(i), 0});
    } else {
      // A misspelt kind passes the parser and ends here: nothing is built and the log names the
      // level.
      world_.log().warning("places: level " + std::to_string(level_.level) + ": unknown prop kind '" + k + "'");
    }
  }

  // Gold rings on stakes around `centre`, each facing the vantage point and kept out of every
  // line of sight to a person. A shot carries a ring to the counter at the vantage point; twelve
  // clear the level.
  void rings(const PropSpec& p, Vec3 centre) {
    // Made with the first rings prop and shared by later ones, so all rings of the level are
    // carried to one counter.
    if (!ringCounter_) {
      ringCounter_ = world_.createObject("RingCounter", root_);
      ringCounter_->setPosition(eye_);
      zones::makeZoneVolume(*ringCounter_, {4, 4, 4});
      ringCounter_->addComponent<trigger>();
    }
    const int n = p.people > 0 ? p.people : trigger::kRingsToWin;
    // A width of 1 or less is taken as not set and replaced by a spread of 12.
    const float spread = p.size.x > 1.0f ? p.size.x : 12.0f;
    const Color gold = p.hasColour ? p.colour : Color{1.6f, 1.2f, 0.3f, 1};
    for (int i = 0; i < n; ++i) {
      const float a = static_cast<float>(i) * 2.39996f;  // golden angle: evenly strewn
      // The square root gives each ring an equal share of the area, so they do not crowd in the
      // middle. With 12 rings and a spread of 12 the first lies about 2.4 out and the last about
      // 11.7.
      const float r = spread * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(n));
      const float h = 1.3f + 0.5f * static_cast<float>(i % 3);
      Vec3 at{centre.x + std::cos(a) * r, 0, centre.z + std::sin(a) * r};
      // Tested with the height of the ring's upper edge and not of the stake, and before the
      // ground height is taken, since the point may move.
      at = unblocked(at, 0.8f, h + 0.7f);
      const Vec3 foot = ground(at);
      // The stake ends at h - 0.6, just under the lowest piece of the ring: for h = 1.3 it is 0.7
      // high and the ring begins at about 0.74.
      part(PrimitiveKind::Cylinder, foot, 0, {0, h * 0.5f - 0.3f, 0}, {0.08f, h * 0.5f - 0.3f, 0.08f}, {0.42f, 0.32f, 0.2f, 1});
      auto ring = world_.createObject("Ring" + std::to_string(++ringCount_), root_);
      ring->setTag("ring");
      ring->setPosition(foot + Vec3{0, h, 0});
      // Height is left out so that the ring stays upright. A ring right below the eye has no
      // direction to face and keeps its default rotation.
      Vec3 toEye{eye_.x - foot.x, 0, eye_.z - foot.z};
      if (toEye.length() > 1e-3f) ring->setRotation(Quat::lookRotation(toEye.normalized()));
      // Ten short bars, one every 36 degrees, each turned by its own angle so that it lies along
      // the circle.
      for (int k = 0; k < 10; ++k) {
        const float t = static_cast<float>(k) * 36.0f;
        const float rad = t * engine::kDeg2Rad;
        shape("Gold", ring, PrimitiveKind::Box, {std::cos(rad) * 0.5f, std::sin(rad) * 0.5f, 0}, {0.12f, 0.34f, 0.12f}, gold, {0, 0, t});
      }
      // A thin plate over the whole ring, the open middle included, so a shot through the hole
      // hits it as well.
      ring->addComponent<engine::BoxCollider>()->setSize({1.2f, 1.2f, 0.25f});
      auto pickup = ring->addComponent<RingPickup>();
      pickup->collector = ringCounter_;
    }
  }

  // A person of the place who must not be harmed (a prisoner, a boatman), standing at rest.
  // `at` is in world units when `parent` is the place, local to `parent` otherwise.
  Ref<GameObject> person(const std::string& name, const std::string& tag, const Ref<GameObject>& parent, Vec3 at,
                         float yaw, int index) {
    static const Color rags[] = {{0.58f, 0.5f, 0.38f, 1}, {0.66f, 0.62f, 0.54f, 1}, {0.47f, 0.4f, 0.32f, 1}};
    static const Color crew[] = {{0.2f, 0.5f, 0.85f, 1}, {0.95f, 0.8f, 0.25f, 1}, {0.9f, 0.35f, 0.25f, 1}};
    BodyLook look;
    // The index picks one of three looks in turn, so neighbours differ; it must not be negative.
    look.clothes = tag == "prisoner" ? rags[index % 3] : crew[index % 3];
    look.accent = tag == "prisoner" ? shade(look.clothes, 0.7f) : Color{0.95f, 0.95f, 0.9f, 1};
    // The body is built at a local position, so one that stands directly in the place is built at
    // zero and then moved to its world position. One on a vehicle gets its local position at once.
    auto body = buildHumanBody(world_, name, tag, parent, parent == root_ ? Vec3{} : at, look);
    if (parent == root_) body->setPosition(at);
    body->setLocalRotation(Quat::euler(0, yaw, 0));
    body->addComponent<engine::Animator>(humanAnimatorController());
    body->addComponent<HumanPose>();
    return body;
  }

  // The named target of the level gets on `vehicle` at `seat` (local): he rides where it drives,
  // and his own legs stay still. Shot, his body falls where he was.
  void seatRider(const std::string& name, const Ref<GameObject>& vehicle, Vec3 seat) {
    Ref<GameObject> body;
    // Searches the direct children of the level's object, so the cast must have been built before
    // the place. The first child with this name and the Enemy tag is taken.
    if (parent_)
      for (const auto& child : parent_->children())
        if (child->name() == name && child->compareTag("Enemy")) {
          body = Ref<GameObject>(child);
          break;
        }
    if (!body) {
      world_.log().warning("places: level " + std::to_string(level_.level) + ": no target '" + name + "' to ride " + vehicle->name());
      return;
    }
    // The agent would otherwise go on steering the body over the ground while the vehicle carries
    // it.
    if (auto agent = body->getComponent<engine::NavMeshAgent>()) agent->setEnabled(false);
    if (auto ai = body->getComponent<EnemyAI>()) {
      // Seated: he neither walks a route, runs for a flee point nor comes for the player.
      ai->wayPoint = nullptr;
      ai->fleePoint = nullptr;
      ai->attacker = true;
      ai->detectRange = 0.0f;
      ai->ignorePlayer = true;
    }
    // Kinematic, so that gravity and pushes do not move him off his seat while the parent carries
    // him.
    if (auto rb = body->getComponent<engine::Rigidbody>()) rb->setIsKinematic(true);
    // His old position does not matter, as the seat and rotation are set right after in the
    // vehicle's own space.
    body->setParent(vehicle, false);
    body->setLocalPosition(seat);
    body->setLocalRotation(Quat::identity());
  }

  // The radio hut's door swings open when Space is let go, light spilling out, and shuts again
  // four seconds later.
  void hutDoor(Vec3 b, float y, Vec3 s) {
    auto open = world_.createObject("HutDoorOpen", root_);
    open->setPosition(b);
    open->setRotation(Quat::euler(0, y, 0));
    shape("Doorway", open, PrimitiveKind::Box, {0, 1.0f, -s.z / 2 - 0.04f}, {1.0f, 1.9f, 0.06f}, {3.2f, 2.2f, 1.0f, 1});
    shape("Door", open, PrimitiveKind::Box, {-0.55f - 0.5f, 1.0f, -s.z / 2 - 0.55f}, {0.08f, 2.0f, 1.1f}, {0.3f, 0.22f, 0.15f, 1});
    auto swing = world_.createObject("HutDoorSwing", root_);
    swing->addComponent<DisableObjectC>()->duration = 4.0f;
    open->setActive(false);
    swing->setActive(false);
    // The key is watched from a third object that stays active, since the open door and the timed
    // object both start inactive.
    auto key = world_.createObject("HutDoorKey", root_)->addComponent<PlayAnimOnKeyUp>();
    key->mainProjectile = open;
    key->mainParticleSystem = swing;
  }

  // Masts with a turning dish, searchlights that follow the player.
  void moving(const PropSpec& p, Vec3 b) {
    auto o = world_.createObject(p.name, root_);
    o->setPosition(b);
    o->setRotation(Quat::euler(0, p.yaw, 0));
    const Color metal = p.hasColour ? p.colour : Color{0.55f, 0.56f, 0.58f, 1};
    if (p.kind == "mast") {
      shape("Mast", o, PrimitiveKind::Cylinder, {0, 6, 0}, {0.3f, 6, 0.3f}, metal);
      auto head = world_.createObject("DishMount", o);
      head->setLocalPosition({0, 11.5f, 0});
      head->setLocalRotation(Quat::euler(-90, 0, 0));  // its z axis up: the dish turns about the mast
      shape("Dish", head, PrimitiveKind::Cylinder, {0, 0.9f, 0}, {2.2f, 0.12f, 0.8f}, shade(metal, 1.2f), {90, 0, 0});
      // A spin of 0 counts as not given and becomes 1.5.
      head->addComponent<rotate>(p.spin != 0.0f ? p.spin : 1.5f);
    } else {
      shape("Post", o, PrimitiveKind::Cylinder, {0, 3, 0}, {0.25f, 3, 0.25f}, {0.3f, 0.3f, 0.3f, 1});
      auto lamp = world_.createObject("Lamp", o);
      lamp->setLocalPosition({0, 6.3f, 0});
      shape("Housing", lamp, PrimitiveKind::Cylinder, {0, 0, 0.3f}, {0.8f, 0.4f, 0.8f}, {0.25f, 0.25f, 0.25f, 1}, {90, 0, 0});
      shape("Glass", lamp, PrimitiveKind::Sphere, {0, 0, 0.72f}, {0.7f, 0.7f, 0.15f}, {6.0f, 6.0f, 4.5f, 1});
      // The lamp keeps its beam on the player's vantage point.
      auto eye = world_.createObject("VantageEye", root_);
      eye->setPosition(eye_);
      lamp->addComponent<CameraLookAt>()->target = eye;
    }
    auto col = o->addComponent<engine::BoxCollider>();
    // 12 high with its centre at 6, so it stands on the ground; used for masts and searchlights
    // alike.
    col->setSize({0.6f, 12, 0.6f});
    col->setCenter({0, 6, 0});
  }

  void vehicle(const PropSpec& p, Vec3 at) {
    const std::string& k = p.kind;
    auto o = world_.createObject(p.name, root_);
    // Vehicles move as civilians do: stop zones brake them by their civilian speed.
    o->setTag("civilian");
    std::vector<Vec3> route;
    // Route points use the same anchor as the vehicle itself. If the named person is moved in the
    // data, the start and the whole route move together.
    for (const Vec3& r : p.route) route.push_back(ground(placePoint(level_, p.near, r)));
    const Vec3 start = ground(at);
    o->setPosition(start);
    // Faces the first route point if there is one; the yaw from the data counts only for a parked
    // vehicle.
    Vec3 heading = route.empty() ? Quat::euler(0, p.yaw, 0) * Vec3::forward() : route.front() - start;
    // Height is removed, so a route that climbs does not tilt the vehicle at the start.
    heading.y = 0;
    // When the first point lies on the start there is no direction to look along, so the yaw is
    // used.
    o->setRotation(heading.length() > 1e-3f ? Quat::lookRotation(heading.normalized()) : Quat::euler(0, p.yaw, 0));
    const Color paint = p.hasColour ? p.colour : (k == "jeep" ? Color{0.36f, 0.4f, 0.26f, 1} : Color{0.55f, 0.5f, 0.38f, 1});
    const Color dark{0.1f, 0.1f, 0.1f, 1};
    engine::RefList<GameObject> wheels;
    // The hub carries the spinner and the tyre hangs below it turned on its side, so the hub keeps
    // the vehicle's own axes.
    auto wheel = [&](Vec3 local, float r) {
      auto hub = world_.createObject("Wheel", o);
      hub->setLocalPosition(local);
      shape("Tyre", hub, PrimitiveKind::Cylinder, {}, {r * 2, 0.2f, r * 2}, dark, {0, 0, 90});
      hub->addComponent<kit::Spinner>();
      wheels.push_back(hub);
    };
    // The truck's volume; the other kinds replace it in their branch.
    Vec3 box{2.4f, 2.2f, 6.5f};
    if (k == "truck") {
      shape("Cab", o, PrimitiveKind::Box, {0, 1.5f, 2.3f}, {2.3f, 1.9f, 1.8f}, paint);
      shape("Windscreen", o, PrimitiveKind::Box, {0, 1.9f, 3.21f}, {2.0f, 0.7f, 0.05f}, {0.2f, 0.3f, 0.35f, 1});
      shape("Bed", o, PrimitiveKind::Box, {0, 1.1f, -0.9f}, {2.4f, 0.3f, 4.4f}, shade(paint, 0.8f));
      shape("Cover", o, PrimitiveKind::Box, {0, 2.0f, -0.9f}, {2.4f, 1.6f, 4.4f}, {0.4f, 0.42f, 0.3f, 1});
      for (float z : {2.3f, -0.3f, -2.2f})
        for (float x : {-1.2f, 1.2f}) wheel({x, 0.5f, z}, 0.5f);
    } else if (k == "jeep") {
      box = {1.9f, 1.6f, 4.0f};
      shape("Body", o, PrimitiveKind::Box, {0, 0.9f, 0}, {1.8f, 0.8f, 3.8f}, paint);
      shape("Screen", o, PrimitiveKind::Box, {0, 1.6f, 0.6f}, {1.7f, 0.6f, 0.06f}, {0.2f, 0.3f, 0.35f, 1}, {-15, 0, 0});
      shape("Spare", o, PrimitiveKind::Cylinder, {0, 1.1f, -2.0f}, {0.8f, 0.15f, 0.8f}, dark, {90, 0, 0});
      for (float z : {1.3f, -1.3f})
        for (float x : {-0.95f, 0.95f}) wheel({x, 0.42f, z}, 0.42f);
    } else if (k == "boat") {
      box = {2.2f, 1.5f, 7.0f};
      shape("Hull", o, PrimitiveKind::Box, {0, 0.45f, -0.4f}, {2.2f, 0.9f, 5.6f}, paint);
      shape("Bow", o, PrimitiveKind::Cone, {0, 0.45f, 2.4f}, {2.2f, 1.8f, 0.9f}, paint, {90, 0, 0});
      shape("Deck", o, PrimitiveKind::Box, {0, 0.92f, -0.4f}, {1.9f, 0.06f, 5.3f}, {0.55f, 0.42f, 0.28f, 1});
      shape("Cabin", o, PrimitiveKind::Box, {0, 1.5f, -1.4f}, {1.4f, 1.1f, 1.6f}, {0.85f, 0.85f, 0.8f, 1});
    } else {  // plane
      box = {14.0f, 3.0f, 12.0f};
      // Without a colour in the data a plane gets its own light grey and not the default paint of
      // the other vehicles.
      const Color skin = p.hasColour ? p.colour : Color{0.82f, 0.82f, 0.8f, 1};
      shape("Fuselage", o, PrimitiveKind::Capsule, {0, 1.8f, 0}, {1.6f, 5.5f, 1.6f}, skin, {90, 0, 0});
      shape("Wing", o, PrimitiveKind::Box, {0, 2.0f, 0.8f}, {14.0f, 0.2f, 2.0f}, shade(skin, 0.9f));
      shape("Tail", o, PrimitiveKind::Box, {0, 3.0f, -4.8f}, {0.2f, 2.0f, 1.4f}, shade(skin, 0.9f));
      shape("Stabiliser", o, PrimitiveKind::Box, {0, 2.2f, -4.9f}, {4.5f, 0.15f, 1.1f}, shade(skin, 0.9f));
      shape("Prop", o, PrimitiveKind::Box, {0, 1.8f, 5.6f}, {2.6f, 0.2f, 0.1f}, dark);
      for (float x : {-1.6f, 1.6f}) wheel({x, 0.4f, 0.8f}, 0.4f);
      wheel({0, 0.4f, 4.2f}, 0.3f);
    }
    // The body's volume sits on an untagged child: stop zones still find the vehicle by its root's
    // tag, while soldiers looking for civilians to chase or flee from see only people.
    auto hull = world_.createObject("Hull", o);
    auto col = hull->addComponent<engine::BoxCollider>();
    col->setSize(box);
    // Raised by half its height, so the volume starts at the wheels' ground level.
    col->setCenter({0, box.y / 2, 0});
    auto drive = o->addComponent<RouteDriver>();
    drive->speed = p.speed;
    drive->route = route;
    drive->loop = p.loop;
    drive->wheels = wheels;
    // The parser has made sure that the index lies inside the route.
    if (p.stopAt >= 0) {
      auto z = world_.createObject(p.name + "Stop", root_);
      // Half the zone's height of 3, so the volume rests on the ground at the stop point.
      z->setPosition(route[static_cast<std::size_t>(p.stopAt)] + Vec3{0, 1.5f, 0});
      zones::makeZoneVolume(*z, {6, 3, 6});
      auto stopper = z->addComponent<JeepStopper>();
      // The same wheels that the driver got.
      stopper->tyres = wheels;
      stopper->replaceOnStop = p.replaceOnStop;
    }
    if (k == "boat") {
      ++boats_;
      // The crew stand on deck, the first at the stern by the cabin, the rest towards the bow.
      for (int i = 0; i < p.people; ++i)
        person("Boatman", "boatman", o, {i % 2 ? 0.45f : -0.45f, 0.95f, 0.9f - 1.3f * static_cast<float>(i)}, i == 0 ? 0.0f : 180.0f, i);
    }
    // Seated before the vehicle is hidden below. The truck and the plane share the last seat.
    if (!p.rider.empty()) seatRider(p.rider, o, k == "jeep" ? Vec3{0.4f, 0.55f, -0.9f} : k == "boat" ? Vec3{0, 0.95f, 0.8f} : Vec3{0, 1.25f, -1.5f});
    if (p.appearAfter > 0.0f) {
      // Rider and crew are children of the vehicle and so are hidden and shown with it. The timer
      // needs its own object, since it could not run on one that is inactive.
      o->setActive(false);
      auto timer = world_.createObject(p.name + "Arrives", root_);
      auto show = timer->addComponent<EnableDisableAfterSeconds>();
      show->time = p.appearAfter;
      show->enableObjects.push_back(o);
    }
  }

  void zone(const ZoneSpec& z) {
    auto o = world_.createObject(z.name, root_);
    // Zones are placed by their middle, so half the height is added to make them stand on the
    // ground: 3 for a zone 6 high.
    o->setPosition(ground(placePoint(level_, z.near, z.at)) + Vec3{0, z.size.y / 2, 0});
    zones::makeZoneVolume(*o, z.size);
    if (z.kind == "escape") {
      auto fled = o->addComponent<EnemyFled>();
      fled->failCount = z.failCount;
      fled->destroyOtherObject = z.destroyOtherObject;
      fled->afterFirstShot = z.afterFirstShot;
    } else if (z.kind == "fail") {
      o->addComponent<levelfailed>();
    } else {
      auto ev = o->addComponent<TriggerEvent>();
      ev->allowTriggers = z.allow;
      // Any other action name, a misspelt one included, becomes Default without a warning.
      ev->triggerAction = z.action == "Action" ? TriggerAction::Action
                          : z.action == "Cutscene" ? TriggerAction::Cutscene
                          : z.action == "Interact" ? TriggerAction::Interact
                                                   : TriggerAction::Default;
    }
  }

  engine::World& world_;
  const LevelSpec& level_;
  Vec3 eye_;
  const std::function<float(float, float)>& groundAt_;
  Ref<GameObject> root_;
  Ref<GameObject> parent_;  // the level's object: its people are its children
  int prisoners_ = 0;
  int boats_ = 0;
  // Null until the first rings prop is built.
  Ref<GameObject> ringCounter_;
  int ringCount_ = 0;
  LandscapeBatch batch_{80.0f};
  // Where targets, other enemies and civilians start; no solid may hide these spots from the eye.
  // Points further along their routes are not included.
  std::vector<Vec3> people_;
};

}  // namespace

bool parsePlaces(const std::string& text, std::vector<PlaceSpec>& places, std::string& error,
                 std::vector<std::string>& warnings) {
  json root;
  try {
    root = json::parse(text);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  if (!root.is_object() || !root.contains("levels") || !root["levels"].is_array()) {
    error = "places.json needs a \"levels\" array";
    return false;
  }
  // Filled apart from the caller's list, which is replaced only once the whole text has been read.
  std::vector<PlaceSpec> out;
  for (const auto& l : root["levels"]) {
    PlaceSpec place;
    try {
      // A missing level number or a bad wind drops the whole entry, because without the number it
      // belongs to no level.
      place.level = l.at("level").get<int>();
      place.title = l.value("title", std::string());
      if (l.contains("wind")) place.wind = point(l["wind"]);
    } catch (const std::exception& e) {
      warnings.push_back(std::string("a place without a valid level: ") + e.what());
      continue;
    }
    const std::string where = "level " + std::to_string(place.level);
    // Also counts the entries that were dropped, so the number in a warning is the position in the
    // file, counted from 0.
    int i = 0;
    for (const auto& p : l.value("props", json::array())) {
      try {
        place.props.push_back(prop(p));
      } catch (const std::exception& e) {
        // For example "level 4, prop 2: people must be 0 to 12".
        warnings.push_back(where + ", prop " + std::to_string(i) + ": " + e.what());
      }
      ++i;
    }
    i = 0;
    for (const auto& z : l.value("zones", json::array())) {
      try {
        place.zones.push_back(zone(z));
      } catch (const std::exception& e) {
        warnings.push_back(where + ", zone " + std::to_string(i) + ": " + e.what());
      }
      ++i;
    }
    out.push_back(std::move(place));
  }
  places = std::move(out);
  return true;
}

std::vector<PlaceSpec> loadPlaces(const std::filesystem::path& dataDir, std::string& error,
                                  std::vector<std::string>& warnings) {
  std::vector<PlaceSpec> places;
  std::string text;
  if (!readFile(dataDir / "places.json", text)) {
    error = "cannot read " + (dataDir / "places.json").string();
    return places;
  }
  // Warnings about single entries do not count as an error; `error` is set only when the file as a
  // whole could not be used.
  if (!parsePlaces(text, places, error, warnings)) error = "places.json: " + error;
  return places;
}

// The first entry wins if a level occurs twice, and null means the level has no place. The pointer
// goes into the given vector and must not outlive it.
const PlaceSpec* placeOf(const std::vector<PlaceSpec>& places, int level) {
  for (const auto& p : places)
    if (p.level == level) return &p;
  return nullptr;
}

// Targets come first, then other enemies, then the word "civilian" for the first civilian. Of a
// target with several bodies only the first position counts. When nothing matches, `out` is left
// as it was.
bool personPosition(const LevelSpec& level, const std::string& name, engine::Vec3& out) {
  for (const auto& t : level.targets)
    if (t.targetName == name && !t.positions.empty()) {
      out = t.positions.front();
      return true;
    }
  for (const auto& o : level.others)
    if (o.name == name) {
      out = o.position;
      return true;
    }
  if (name == "civilian" && !level.civilians.empty()) {
    out = level.civilians.front();
    return true;
  }
  return false;
}

// Without a name, or with one that nobody in the level has, the point is taken as level
// coordinates.
engine::Vec3 placePoint(const LevelSpec& level, const std::string& near, engine::Vec3 local) {
  engine::Vec3 anchor;
  if (near.empty() || !personPosition(level, near, anchor)) return local;
  // Keeps the local y, which is a height above the ground and not above the person. Near someone
  // at {100, 5, 40} the point {3, 0, -2} becomes {103, 0, 38}.
  return {anchor.x + local.x, local.y, anchor.z + local.z};
}

// Only props leave a footprint, zones do not. The result must be in the site before the landscape
// is built from it.
std::vector<LandscapeSite::Patch> placeFootprints(const LevelSpec& level, const PlaceSpec& place) {
  std::vector<LandscapeSite::Patch> out;
  for (const auto& p : place.props) {
    const engine::Vec3 at = placePoint(level, p.near, p.at);
    const std::string& k = p.kind;
    if (k == "road" || k == "airstrip" || k == "water" || k == "lava" || k == "pipeline" || k == "pier" ||
        k == "fence" || k == "bridge") {
      // Long and narrow along their own z axis: a row of patches as wide as they are.
      const float r = std::max(p.size.x * 0.5f + 1.5f, 3.0f);
      const engine::Vec3 along = engine::Quat::euler(0, p.yaw, 0) * engine::Vec3::forward();
      // Patches lie about one radius apart and so overlap. A road 4 wide and 35 long has r = 3.5
      // and n = 10, which gives 11 patches from end to end. n is at least 1 because the loop
      // divides by it.
      const int n = std::max(1, static_cast<int>(p.size.z / r));
      for (int i = 0; i <= n; ++i)
        out.push_back({at + along * (-p.size.z * 0.5f + p.size.z * static_cast<float>(i) / static_cast<float>(n)), r});
    } else {
      float r = std::max(p.size.x, p.size.z) * 0.5f + 2.0f;
      // These kinds are built to fixed measures, so their patches do not depend on the size in the
      // data; the same goes for the two lines below.
      if (k == "truck" || k == "jeep" || k == "boat" || k == "plane") r = k == "plane" ? 9.0f : 5.0f;
      if (k == "lantern" || k == "mast" || k == "searchlight" || k == "fire") r = 2.5f;
      if (k == "waterTower") r = 5.0f;
      out.push_back({at, r});
    }
    // Roads and waterways are kept level and free along their length.
    const float width = k == "boat" ? 6.0f : k == "plane" ? 9.0f : 4.5f;
    engine::Vec3 from = at;
    for (const auto& q : p.route) {
      const engine::Vec3 to = placePoint(level, p.near, q);
      const float length = engine::distance(from, to);
      // A route leg of 18 units for a truck gives four patches, at 4.5, 9, 13.5 and 18. The loop
      // starts at 1 because the start of the leg is covered by the patch before it.
      const int n = std::max(1, static_cast<int>(length / width));
      for (int i = 1; i <= n; ++i) out.push_back({engine::lerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(n)), width});
      from = to;
    }
  }
  return out;
}

void buildPlace(engine::World& world, const engine::Ref<engine::GameObject>& parent, const LevelSpec& level,
                const PlaceSpec& place, engine::Vec3 eye, const std::function<float(float, float)>& groundAt) {
  // The builder lives only for this statement, which is why it may hold references to the
  // arguments; what it built stays in the world under `parent`.
  PlaceBuilder(world, parent, level, eye, groundAt).build(place);
}

}  // namespace content
