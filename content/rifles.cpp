/*
 * Turns data/rifles.json into rifle and bullet templates, builds the player rig and puts bought
 * upgrades into the templates. Each spec starts from a built-in rifle and is overlaid field by
 * field, with numbers held inside their limits. Specs and templates live in one store per world,
 * made on first use. Upgrades are worked out from the stored specs, so applying them twice does
 * not add up. A rifle in the player's hands is a copy of a template, so apply upgrades before
 * adding the rifle.
 */
#include "content/rifles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <type_traits>
#include <nlohmann/json.hpp>

#include "content/data_file.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/log.h"
#include "engine/state_report.h"
#include "content/hud_parts.h"
#include "engine/ui/ui_builders.h"
#include "engine/ui/ui_rect.h"
#include "game/core/game_play.h"
#include "game/player/as_bullet.h"
#include "game/progression/game_data.h"
#include "kit/first_person_controller.h"
#include "kit/weapon_handler.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveKind;
using engine::Ref;
using engine::Vec3;

// Built-in table, used where the data file is missing or short: the five names with the default values.
std::vector<RifleSpec> builtInRifles() {
  std::vector<RifleSpec> r(kRifleCount);
  const char* names[kRifleCount] = {"Ranger", "Marksman", "Falcon", "Warden", "Longbow"};
  for (int i = 0; i < kRifleCount; ++i) r[static_cast<std::size_t>(i)].name = names[i];
  return r;
}

// Limits of the numbers a designer sets: a value outside them (or not finite) would break the
// rifle, and is brought into them with a message naming the field.
template <class T>
struct Bounded {
  const char* key;
  // A pointer to member: s.*field reaches this field in whichever spec is being filled, so one
  // loop serves a whole table.
  T RifleSpec::*field;
  T low, high;
};

// boltSeconds and reloadSeconds become lengths of animator states, so their lower limit is above
// zero.
constexpr Bounded<float> kFloatFields[] = {
    {"fireRate", &RifleSpec::fireRate, 0.0f, 60.0f},          {"kickPower", &RifleSpec::kickPower, 0.0f, 90.0f},
    {"cooldownTime", &RifleSpec::cooldownTime, 0.0f, 60.0f},  {"boltTime", &RifleSpec::boltTime, 0.0f, 0.9f},
    {"boltSeconds", &RifleSpec::boltSeconds, 0.1f, 60.0f},    {"reloadSeconds", &RifleSpec::reloadSeconds, 0.1f, 60.0f},
    {"mouseSensitive", &RifleSpec::mouseSensitive, 0.0f, 100.0f},
    {"bulletLifetime", &RifleSpec::bulletLifetime, 0.1f, 600.0f},
    {"muzzleVelocity", &RifleSpec::muzzleVelocity, 1.0f, 10000.0f},  // metres per second
    {"range", &RifleSpec::range, 0.1f, 100000.0f},
    {"sway", &RifleSpec::sway, 0.0f, 10.0f},  // degrees
};
// clipSize must stay at 1 or more: the starting rounds are clamped to 1..clipSize, and std::clamp
// is undefined when its upper limit is below its lower one.
constexpr Bounded<int> kIntFields[] = {
    {"spread", &RifleSpec::spread, 0, 1000},           {"bulletNum", &RifleSpec::bulletNum, 1, 20},
    {"clipSize", &RifleSpec::clipSize, 1, 1000},       {"ammoPack", &RifleSpec::ammoPack, 0, 100000},
    {"ammoPackMax", &RifleSpec::ammoPackMax, 0, 100000},  {"damage", &RifleSpec::damage, 1, 100000},
};

// %g keeps six significant digits, so a limit stored as the float 0.1 prints as 0.1 and not with
// the digits its conversion to double brings along.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Fills `s` from the entry `j`; each problem is one line in `problems`, starting with the field.
void readSpec(const nlohmann::json& j, RifleSpec& s, std::vector<std::string>& problems) {
  auto wrongKind = [&](const char* key, const char* kind) {
    problems.push_back(std::string(key) + " is not " + kind + "; keeping the default");
  };
  if (auto it = j.find("name"); it != j.end()) {
    if (it->is_string()) s.name = it->get<std::string>();
    else wrongKind("name", "a string");
  }
  if (auto it = j.find("colour"); it != j.end()) {
    // The size is tested before the elements are indexed. Entries after the third are ignored.
    if (it->is_array() && it->size() >= 3 && (*it)[0].is_number() && (*it)[1].is_number() && (*it)[2].is_number()) {
      float c[3];
      for (int k = 0; k < 3; ++k) {
        const double v = (*it)[static_cast<std::size_t>(k)].get<double>();
        // Colour parts are held in 0 to 1 without a message: 1.4 becomes 1 and -0.2 becomes 0. The
        // alpha is fixed at 1.
        c[k] = std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 0.5f;
      }
      s.colour = {c[0], c[1], c[2], 1.0f};
    } else {
      wrongKind("colour", "three numbers");
    }
  }
  for (const auto& f : kFloatFields) {
    auto it = j.find(f.key);
    if (it == j.end()) continue;
    if (!it->is_number()) {
      wrongKind(f.key, "a number");
      continue;
    }
    const double v = it->get<double>();
    // The test is written as "not inside" because comparisons with NaN are false; "below low or
    // above high" would let a NaN through.
    if (!(v >= f.low && v <= f.high)) {
      // A finite value moves to the nearer limit, so a fireRate of 75 is used as 60. A value that
      // is not finite leaves the field as it was.
      const float held = std::isfinite(v) ? static_cast<float>(std::clamp<double>(v, f.low, f.high)) : s.*f.field;
      problems.push_back(std::string(f.key) + " " + number(v) + " is outside " + number(f.low) + " to " +
                         number(f.high) + "; using " + number(held));
      s.*f.field = held;
    } else {
      s.*f.field = static_cast<float>(v);
    }
  }
  for (const auto& f : kIntFields) {
    auto it = j.find(f.key);
    if (it == j.end()) continue;
    if (!it->is_number()) {
      wrongKind(f.key, "a number");
      continue;
    }
    const double v = it->get<double>();
    // A fraction is refused as well as a value outside the limits, though a whole number written
    // as 5.0 passes.
    if (!(v >= f.low && v <= f.high) || v != std::floor(v)) {
      // Rounding comes before clamping: a clipSize of 7.6 is used as 8, and one of 1500 as 1000.
      const int held = std::isfinite(v) ? static_cast<int>(std::clamp<double>(std::round(v), f.low, f.high)) : s.*f.field;
      problems.push_back(std::string(f.key) + " " + number(v) + " is not a whole number from " +
                         std::to_string(f.low) + " to " + std::to_string(f.high) + "; using " + std::to_string(held));
      s.*f.field = held;
    } else {
      s.*f.field = static_cast<int>(v);
    }
  }
  // The starting rounds fill at most one clip and at least one round.
  if (auto it = j.find("clip"); it != j.end()) {
    // Anything that is not a number becomes NaN, fails the test below and ends as a full clip.
    // With a clipSize of 5, a clip of 12 is used as 5 and one of 0 as 1.
    const double v = it->is_number() ? it->get<double>() : std::nan("");
    if (!(v >= 1 && v <= s.clipSize) || v != std::floor(v)) {
      const int held = std::isfinite(v) ? static_cast<int>(std::clamp<double>(std::round(v), 1, s.clipSize)) : s.clipSize;
      problems.push_back("clip " + (it->is_number() ? number(v) : std::string("(not a number)")) +
                         " is not a whole number from 1 to the clipSize " + std::to_string(s.clipSize) + "; using " +
                         std::to_string(held));
      s.clip = held;
    } else {
      s.clip = static_cast<int>(v);
    }
  }
  // This also covers a file that gives no clip: the default may be larger than the clipSize just
  // read, as when a default of 10 meets a clipSize of 5.
  s.clip = std::clamp(s.clip, 1, s.clipSize);
  // Only JSON true and false are taken; 0 and 1 are reported and the default stays. The keys are
  // compared as string_view below, because comparing the bare pointers would not compare the text.
  for (const char* key : {"semiAuto", "infinityAmmo"}) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    if (!it->is_boolean()) {
      wrongKind(key, "true or false");
      continue;
    }
    (std::string_view(key) == "semiAuto" ? s.semiAuto : s.infinityAmmo) = it->get<bool>();
  }
  if (auto it = j.find("zoomFov"); it != j.end()) {
    // The angles are gathered apart from the spec, so a list with nothing usable leaves the
    // default steps in place. From [40, 200, 15] the steps 40 and 15 are kept and 200 is reported.
    std::vector<float> zoom;
    if (it->is_array()) {
      for (std::size_t k = 0; k < it->size(); ++k) {
        const auto& e = (*it)[k];
        const double v = e.is_number() ? e.get<double>() : std::nan("");
        // A field of view is an angle strictly between 0 and 180 degrees.
        if (v > 0.0 && v < 180.0) zoom.push_back(static_cast<float>(v));
        else problems.push_back("zoomFov[" + std::to_string(k) + "] " + (e.is_number() ? number(v) : "(not a number)") +
                                " is not an angle between 0 and 180 degrees; left out");
      }
    } else {
      wrongKind("zoomFov", "a list of angles");
    }
    // An empty result must not replace the steps, since the check of the zoom upgrades below calls
    // back() on this list.
    if (!zoom.empty()) s.zoomFov = std::move(zoom);
    else if (it->is_array()) problems.push_back("zoomFov has no usable angle; keeping the default steps");
  }
  // What the bullet carries, and its values per upgrade bought.
  auto readList = [&](const char* key, auto& list, double low, double high) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array()) {
      wrongKind(key, "a list of numbers");
      return;
    }
    // Once the key holds an array the defaults go, even if no entry turns out usable. An empty
    // array is therefore the way to give a rifle no upgrades of that kind.
    list.clear();
    for (std::size_t k = 0; k < it->size(); ++k) {
      const auto& e = (*it)[k];
      const double v = e.is_number() ? e.get<double>() : std::nan("");
      if (v >= low && v <= high) {
        // The cast goes to the list's own element type, found from the argument.
        list.push_back(static_cast<typename std::decay_t<decltype(list)>::value_type>(v));
      } else {
        problems.push_back(std::string(key) + "[" + std::to_string(k) + "] " +
                           (e.is_number() ? number(v) : std::string("(not a number)")) + " is outside " + number(low) +
                           " to " + number(high) + "; left out");
      }
    }
  };
  // Each entry is the full value at that upgrade, not an amount to add. A dropped entry moves the
  // later ones forward: [120, 0, 160] becomes [120, 160], so 160 is reached at the second upgrade.
  readList("damageUpgrades", s.damageUpgrades, 1, 100000);
  readList("rangeUpgrades", s.rangeUpgrades, 0.1, 100000);
  readList("swayUpgrades", s.swayUpgrades, 0, 10);
  readList("reloadUpgrades", s.reloadUpgrades, 0.1, 60);
  // These limits keep every angle strictly between 0 and 180 degrees, the rule zoomFov follows
  // too.
  readList("zoomUpgrades", s.zoomUpgrades, 0.01, 179.99);
  // A zoom upgrade that does not zoom in further than the step before it would be a step for nothing.
  std::vector<float> deeper;
  // Comparison starts from the last base step and moves on only with entries that are kept. If the
  // base ends at 20, then [15, 18, 10] gives 15 and 10: 18 is not below 15, while 10 is.
  float previous = s.zoomFov.back();
  for (std::size_t k = 0; k < s.zoomUpgrades.size(); ++k) {
    const float v = s.zoomUpgrades[k];
    if (v < previous) {
      deeper.push_back(v);
      previous = v;
    } else {
      problems.push_back("zoomUpgrades[" + std::to_string(k) + "] " + number(v) + " is not below the step before it (" +
                         number(previous) + "); left out");
    }
  }
  s.zoomUpgrades = std::move(deeper);
}

// Shot, bolt and reload as the rifle's animator plays them. The rifle's code reads the "Bolt" and
// "Reload" states' normalised time, so their lengths are the action's timing.
engine::AnimatorControllerPtr makeController(const RifleSpec& s) {
  using engine::AnimatorParameterType;
  using engine::AnimatorTransition;
  using engine::ConditionMode;
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = s.name + " action";
  c->addParameter("Shoot", AnimatorParameterType::Trigger)
      .addParameter("Bolt", AnimatorParameterType::Trigger)
      .addParameter("Reload", AnimatorParameterType::Trigger)
      .addState("Idle", 2.0f, true)
      .addState("Shoot", 0.25f)
      .addState("Bolt", s.boltSeconds)
      .addState("Reload", s.reloadSeconds);
  c->defaultState = "Idle";
  // Makes a transition that is taken when the named trigger is set.
  auto on = [](std::string from, std::string to, std::string trigger) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions.push_back({std::move(trigger), ConditionMode::If, 0.0f});
    return t;
  };
  // Makes the return to Idle. It has no condition, only an exit time of 1, the end of the state,
  // so a state always plays through unless another transition cuts it short.
  auto back = [](std::string from) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = "Idle";
    t.hasExitTime = true;
    t.exitTime = 1.0f;
    return t;
  };
  // No source state is named, so the shot is not tied to one. It may also enter itself: a second
  // shot within the state's 0.25 seconds restarts it instead of being lost.
  AnimatorTransition shot = on("", "Shoot", "Shoot");
  shot.canTransitionToSelf = true;
  c->addTransition(shot);
  // Bolt and Reload start from Idle or straight out of Shoot. There is no transition between the
  // two, so neither can cut the other short.
  for (const char* from : {"Idle", "Shoot"}) {
    c->addTransition(on(from, "Bolt", "Bolt"));
    c->addTransition(on(from, "Reload", "Reload"));
  }
  c->addTransition(back("Shoot")).addTransition(back("Bolt")).addTransition(back("Reload"));
  return c;
}

// Adds one primitive to a template, placed in the parent's space with angles in degrees. A part
// gets a renderer and no collider, so the shape of the rifle has no effect on physics.
Ref<GameObject> part(engine::World& w, const char* name, const Ref<GameObject>& parent, PrimitiveKind kind,
                     Color colour, Vec3 position, Vec3 scale, Vec3 euler = {}) {
  auto o = w.createTemplate(name, parent);
  o->setLocalPosition(position);
  o->setLocalScale(scale);
  o->setLocalEulerAngles(euler);
  o->addComponent<engine::MeshRenderer>(kind, colour);
  return o;
}

// Each rifle has a bullet template of its own, because damage, speed and range differ. Damage and
// Range hold the base values here and are rewritten by applyRifleUpgrades; the muzzle velocity has
// no upgrade.
Ref<GameObject> makeBullet(engine::World& w, const RifleSpec& s) {
  auto b = w.createTemplate("Bullet");
  b->setLocalScale({0.04f, 0.04f, 0.04f});
  b->addComponent<engine::MeshRenderer>(PrimitiveKind::Sphere, Color{0.85f, 0.7f, 0.3f, 1.0f});
  auto bullet = AS_Bullet::Equip(w, b);
  bullet->Damage = s.damage;
  bullet->MuzzleVelocity = s.muzzleVelocity;
  bullet->Range = s.range;
  return b;
}

Ref<GameObject> makeShell(engine::World& w) {
  auto shell = w.createTemplate("Shell");
  shell->setLocalScale({0.012f, 0.03f, 0.012f});
  shell->addComponent<engine::MeshRenderer>(PrimitiveKind::Cylinder, Color{0.8f, 0.62f, 0.25f, 1.0f});
  // The size is in local units, before the shell's scale: 2 times 0.03 makes the box 0.06 tall.
  shell->addComponent<engine::BoxCollider>()->setSize({1.0f, 2.0f, 1.0f});
  auto body = shell->addComponent<engine::Rigidbody>();
  body->setMass(0.01f);
  return shell;
}

Ref<GameObject> makeFlash(engine::World& w) {
  auto flash = w.createTemplate("MuzzleFlash");
  flash->setLocalScale({0.08f, 0.08f, 0.14f});
  flash->addComponent<engine::MeshRenderer>(PrimitiveKind::Sphere, Color{1.0f, 0.8f, 0.35f, 1.0f});
  return flash;
}

// Builds the model from primitives and then copies the spec into the gun component. The bullet
// belongs to this rifle alone, while the shell and the flash are shared by all rifles, so a change
// to either shows on each of them.
Ref<GameObject> makeRifle(engine::World& w, int index, const RifleSpec& s, const Ref<GameObject>& bullet,
                          const Ref<GameObject>& shell, const Ref<GameObject>& flash) {
  // The object takes its name from the data file, so renaming a rifle there renames its template.
  auto rifle = w.createTemplate(s.name);
  const Color metal{0.15f, 0.15f, 0.16f, 1.0f};
  part(w, "Stock", rifle, PrimitiveKind::Box, s.colour, {0, -0.02f, -0.35f}, {0.05f, 0.09f, 0.3f});
  part(w, "Body", rifle, PrimitiveKind::Box, s.colour, {0, 0, 0}, {0.06f, 0.07f, 0.45f});
  // The cylinder's long side is its y axis. Turning it 90 degrees about x lays the barrel along z;
  // the bolt below is turned about z to stand out sideways.
  part(w, "Barrel", rifle, PrimitiveKind::Cylinder, metal, {0, 0.01f, 0.5f}, {0.025f, 0.3f, 0.025f},
       {90, 0, 0});
  part(w, "Bolt", rifle, PrimitiveKind::Cylinder, metal, {0.045f, 0.02f, -0.05f}, {0.015f, 0.03f, 0.015f},
       {0, 0, 90});
  auto muzzle = w.createTemplate("Muzzle", rifle);
  // On the barrel's axis, at the same height of 0.01, and ahead of its centre at z 0.5. Move the
  // two together.
  muzzle->setLocalPosition({0, 0.01f, 0.82f});
  auto spawn = w.createTemplate("ShellSpawn", rifle);
  spawn->setLocalPosition({0.04f, 0.03f, -0.02f});

  auto gun = rifle->addComponent<AnimatedGun>();
  // Longer, fatter tubes for each zoom upgrade.
  for (int k = 0; k < kScopeModels; ++k) {
    // Model 0 is 0.11 by 0.028 and model 1 is 0.135 by 0.032, both before the cylinder's own size.
    // The models all occupy the same place on the rifle.
    const float len = 0.11f + 0.025f * static_cast<float>(k);
    const float thick = 0.028f + 0.004f * static_cast<float>(k);
    auto scope = part(w, ("Scope" + std::to_string(k)).c_str(), rifle, PrimitiveKind::Cylinder, metal,
                      {0, 0.075f, 0.02f}, {thick, len, thick}, {90, 0, 0});
    gun->scopes.push_back(scope);
  }

  // The same number indexes the store's lists and the upgrade record, so the order of rifles in
  // the data file has to match the order of saved entries.
  gun->rifleIndex = index;
  gun->Bullets = bullet;
  gun->LifeTimeBullet = s.bulletLifetime;
  gun->Shell = shell;
  gun->ShellSpawn = spawn;
  gun->MuzzlePoint = muzzle;
  gun->MuzzleFX = flash;
  gun->FireRate = s.fireRate;
  gun->KickPower = s.kickPower;
  // The base steps only; applyRifleUpgrades replaces this list with one that includes the steps
  // bought.
  gun->ZoomFOVLists = s.zoomFov;
  gun->CooldownTime = s.cooldownTime;
  gun->BoltTime = s.boltTime;
  gun->CrosshairImg = {"crosshair", {64, 64}};
  gun->AimingCrosshair = {"crosshair_aim", {64, 64}};
  gun->CrosshairZoom = {"scope", {1024, 1024}};
  gun->SoundGunFire = "rifle_shot";
  gun->SoundBoltStart = "bolt_open";
  gun->SoundBoltEnd = "bolt_close";
  gun->SoundReloadStart = "reload_start";
  gun->SoundReloadEnd = "reload_end";
  gun->MouseSensitive = s.mouseSensitive;
  gun->Sway = s.sway;
  gun->SemiAuto = s.semiAuto;
  gun->InfinityAmmo = s.infinityAmmo;
  gun->BulletNum = s.bulletNum;
  gun->Spread = s.spread;
  gun->Clip = s.clip;
  gun->ClipSize = s.clipSize;
  gun->AmmoPack = s.ammoPack;
  gun->AmmoPackMax = s.ammoPackMax;

  rifle->addComponent<engine::AudioSource>();
  // The controller starts with the base reload time and is replaced as a whole when upgrades are
  // applied.
  rifle->addComponent<engine::Animator>(makeController(s));
  return rifle;
}

// Keeps one world's rifle and bullet templates alive for as long as that world; it sits on an
// object that survives scene loads, so the templates go with the world and never outlive it.
class RifleTemplateStore : public engine::Behaviour {
 public:
  // The three lists run in parallel: entry i of each belongs to rifle i.
  engine::RefList<GameObject> rifles;
  engine::RefList<GameObject> bullets;
  // As loaded, without upgrades. Every upgraded value is derived from these, so they must not be
  // overwritten with upgraded ones.
  std::vector<RifleSpec> specs;
};

// The first call in a world reads the file and builds the templates; later calls return the same
// store. A change to the file therefore has no effect on a world that already has one.
Ref<RifleTemplateStore> store(engine::World& world) {
  if (auto s = world.findObjectOfType<RifleTemplateStore>(true)) return s;
  auto holder = world.createObject("RifleTemplates");
  world.dontDestroyOnLoad(*holder);
  auto s = holder->addComponent<RifleTemplateStore>();

  std::string error;
  auto specs = loadRifleSpecs(world.paths().streamingAssets / "data" / "rifles.json", &error);
  // One warning a problem, each naming the file, the rifle and the field.
  for (std::size_t at = 0; at < error.size();) {
    // The last message has no newline after it: find gives npos, min turns that into the end of
    // the text, and the next start lies past the end and stops the loop. An empty text gives no
    // warning.
    const std::size_t end = std::min(error.find('\n', at), error.size());
    world.log().warning(error.substr(at, end - at));
    at = end + 1;
  }
  s->specs = specs;
  // Made once, outside the loop, because all rifles refer to the same shell and flash.
  auto shell = makeShell(world);
  auto flash = makeFlash(world);
  for (int i = 0; i < kRifleCount; ++i) {
    const auto& spec = specs[static_cast<std::size_t>(i)];
    // The bullet comes first, since the rifle keeps a reference to it.
    auto bullet = makeBullet(world, spec);
    s->bullets.push_back(bullet);
    s->rifles.push_back(makeRifle(world, i, spec, bullet, shell, flash));
  }
  return s;
}

// Copies the references into a plain vector, so callers can index and keep the result without
// touching the store's own list.
template <class T>
std::vector<Ref<T>> toVector(const engine::RefList<T>& list) {
  std::vector<Ref<T>> out;
  list.forEach([&](const Ref<T>& r) { out.push_back(r); });
  return out;
}

}  // namespace

// The count is one-based and the list zero-based, and counts past the end stay at the last entry.
// With base 100 and upgrades [120, 150], a count of 0 gives 100, 1 gives 120, and 2 or 5 gives
// 150.
int RifleSpec::damageAt(int upgrades) const {
  if (upgrades <= 0 || damageUpgrades.empty()) return damage;
  return damageUpgrades[static_cast<std::size_t>(std::min<int>(upgrades, static_cast<int>(damageUpgrades.size())) - 1)];
}

// Same lookup as damageAt. Entries are used in the order given; unlike the zoom upgrades they are
// not checked for being better than the one before.
float RifleSpec::rangeAt(int upgrades) const {
  if (upgrades <= 0 || rangeUpgrades.empty()) return range;
  return rangeUpgrades[static_cast<std::size_t>(std::min<int>(upgrades, static_cast<int>(rangeUpgrades.size())) - 1)];
}

// Same lookup as damageAt, in degrees of sway.
float RifleSpec::swayAt(int upgrades) const {
  if (upgrades <= 0 || swayUpgrades.empty()) return sway;
  return swayUpgrades[static_cast<std::size_t>(std::min<int>(upgrades, static_cast<int>(swayUpgrades.size())) - 1)];
}

// Same lookup as damageAt. The result is a time in seconds, used as the length of the Reload
// state.
float RifleSpec::reloadAt(int upgrades) const {
  if (upgrades <= 0 || reloadUpgrades.empty()) return reloadSeconds;
  return reloadUpgrades[static_cast<std::size_t>(std::min<int>(upgrades, static_cast<int>(reloadUpgrades.size())) - 1)];
}

// Zoom upgrades add steps instead of replacing a value. With base [40, 20] and upgrades [12, 8], a
// count of 1 gives 40, 20, 12. The clamp turns a negative count into 0 and stops a large one at
// the end of the list.
std::vector<float> RifleSpec::zoomAt(int upgrades) const {
  std::vector<float> steps = zoomFov;
  const int extra = std::clamp(upgrades, 0, static_cast<int>(zoomUpgrades.size()));
  steps.insert(steps.end(), zoomUpgrades.begin(), zoomUpgrades.begin() + extra);
  return steps;
}

// Writes the values for the record's upgrade counts into the templates. Since it starts from the
// stored specs, it can be called again after each purchase, and a record with fewer upgrades
// brings the lower values back.
void applyRifleUpgrades(engine::World& world, const GameData& record) {
  auto s = store(world);
  for (int i = 0; i < kRifleCount; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (k >= s->bullets.size() || k >= s->specs.size() || !s->bullets[k]) continue;
    auto bullet = s->bullets[k]->getComponent<AS_Bullet>();
    if (!bullet) continue;
    // Entry k of the record belongs to rifle k. A record too short for this rifle counts as no
    // upgrades, which gives the base values.
    const CarData* car = k < record.carData.size() ? &record.carData[k] : nullptr;
    const RifleSpec& spec = s->specs[k];
    // The rifle template's Bullets refers to this same object, so the gun needs no change for
    // damage or range.
    bullet->Damage = spec.damageAt(car ? car->Damageupgradecount : 0);
    bullet->Range = spec.rangeAt(car ? car->Rangeupgradecount : 0);
    if (k >= s->rifles.size() || !s->rifles[k]) continue;
    auto gun = s->rifles[k]->getComponent<AnimatedGun>();
    if (!gun) continue;
    gun->ZoomFOVLists = spec.zoomAt(car ? car->ZoomupgradeCount : 0);
    gun->Sway = spec.swayAt(car ? car->Stabilityupgradecount : 0);
    // The reload's length is its animator state's. Copies already made (a running mission's
    // rifle) keep the controller they share; only copies made from now on get the new one.
    if (auto animator = s->rifles[k]->getComponent<engine::Animator>()) {
      // makeController takes its reload time from a spec, so it is given an altered copy. Changing
      // the stored spec would lose the base time that a count of 0 has to return.
      RifleSpec timed = spec;
      timed.reloadSeconds = spec.reloadAt(car ? car->Reloadtimeupgradecount : 0);
      animator->setController(makeController(timed));
    }
  }
}

// Returns kRifleCount specs whatever happens, so callers may index them without a check. Messages
// are added to the error text, one a line, without clearing it first; the pointer may be null.
std::vector<RifleSpec> loadRifleSpecs(const std::filesystem::path& file, std::string* error) {
  auto specs = builtInRifles();
  auto fail = [&](const std::string& why) {
    if (!error) return;
    if (!error->empty()) *error += '\n';
    *error += file.string() + ": " + why + "; using the built-in rifles where it gives none";
  };
  std::string text, why;
  if (!readDataFile(file, text, why)) {
    fail(why);
    return specs;
  }
  // The last argument turns exceptions off, so broken JSON comes back as a discarded value, which
  // is tested next.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    fail("is not a JSON object");
    return specs;
  }
  auto list = doc.find("rifles");
  if (list == doc.end() || !list->is_array()) {
    fail("has no \"rifles\" array");
    return specs;
  }
  // Entries past kRifleCount are ignored without a message.
  const std::size_t n = std::min<std::size_t>(list->size(), kRifleCount);
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<std::string> problems;
    // Entries are matched by position, not by name: the first object in the file overlays the
    // first built-in rifle.
    if ((*list)[i].is_object()) readSpec((*list)[i], specs[i], problems);
    else problems.push_back("is not an object; using the built-in rifle");
    // The spec has been filled by now, so the message shows the name from the file if it gave a
    // usable one. The name is clipped to keep the line short.
    if (error) {
      for (const auto& p : problems) {
        if (!error->empty()) *error += '\n';
        *error += file.string() + ": rifle " + std::to_string(i) + " (\"" + engine::clipText(specs[i].name, 60) + "\"): " + p;
      }
    }
  }
  // Rifles the file does not list keep their built-in specs.
  if (n < static_cast<std::size_t>(kRifleCount)) fail("lists " + std::to_string(n) + " of 5 rifles");
  return specs;
}

// Builds the store if this is its first use. The order is that of the specs, so entry i here goes
// with entry i of bulletTemplates.
std::vector<Ref<GameObject>> rifleTemplates(engine::World& world) { return toVector(store(world)->rifles); }

std::vector<Ref<GameObject>> bulletTemplates(engine::World& world) { return toVector(store(world)->bullets); }

// Builds the player with camera, controls and HUD, but with empty hands: addRifle puts a rifle in
// the holder. The HUD parts are made before the input controller because it is handed references
// to them at the end.
PlayerRig buildPlayerRig(engine::World& world, const Ref<GameObject>& hudCanvas) {
  PlayerRig rig;
  rig.root = world.createObject("Player");
  rig.root->setTag("Player");

  auto eye = world.createObject("FPSCamera", rig.root);
  eye->setTag("MainCamera");
  eye->setLocalPosition({0.0f, 1.6f, 0.0f});
  rig.camera = eye->addComponent<engine::Camera>();
  rig.camera->fieldOfView = 60.0f;
  rig.camera->farClip = 3000.0f;
  eye->addComponent<engine::AudioSource>();

  rig.weaponHolder = world.createObject("WeaponHolder", eye);
  // The holder is a child of the eye, so a rifle in it follows the view. The offset sets it to the
  // side, lower and ahead.
  rig.weaponHolder->setLocalPosition({0.22f, -0.2f, 0.45f});

  rig.root->addComponent<kit::FirstPersonController>();
  auto handler = rig.root->addComponent<kit::WeaponHandler>();
  handler->camera = rig.camera;

  Ref<GameObject> canvas = hudCanvas;
  // Without a HUD canvas from the caller the rig makes its own, so it also works in a scene that
  // has no HUD.
  if (!canvas) canvas = engine::ui::createCanvas(world, "PlayerCanvas", 1)->gameObject();

  // The scope overlay first, so that the HUD controls draw over it: the round scope picture in a
  // square as tall as the screen, and black to either side, so the ring stays round at any aspect.
  auto overlayRoot = engine::ui::createGroup(world, "ScopeOverlay", canvas);
  auto ring = engine::ui::createImage(world, "ScopeRing", overlayRoot, {0, 0, 720, 720}, "scope");
  ring->raycastTarget = false;
  {
    // The ring is pinned to the middle and stretched from top to bottom. sizeDelta is added to the
    // span between the anchors: the width is 0 + 720 and the height is the full canvas + 0.
    auto& r = *ring->getComponent<engine::UiRect>();
    r.anchorMin = {0.5f, 0.0f};
    r.anchorMax = {0.5f, 1.0f};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = {720, 0};  // as wide as the canvas is tall at the reference height
  }
  for (int side = 0; side < 2; ++side) {
    auto band = engine::ui::createImage(world, side == 0 ? "ScopeLeft" : "ScopeRight", overlayRoot, {0, 0, 10, 10},
                                        "", engine::Color::black());
    band->raycastTarget = false;
    // Each band spans from a screen edge to the middle, less 360. The pivot on the outer edge
    // makes that cut fall on the inner side. On a canvas 1280 wide a band is 640 - 360 = 280, and
    // 280 + 720 + 280 fills the width.
    auto& r = *band->getComponent<engine::UiRect>();
    r.anchorMin = {side == 0 ? 0.0f : 0.5f, 0.0f};
    r.anchorMax = {side == 0 ? 0.5f : 1.0f, 1.0f};
    r.pivot = {side == 0 ? 0.0f : 1.0f, 0.5f};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = {-360, 0};  // half the ring's width short of the middle
  }
  rig.scopeOverlay = overlayRoot;
  rig.scopeOverlay->setActive(false);

  auto pain = engine::ui::createImage(world, "PainImage", canvas, {0, 0, 1280, 720}, "", {0.7f, 0.0f, 0.0f, 0.0f});
  // The image covers the whole screen and stays active with an alpha of 0, so it must not catch
  // touches meant for the controls.
  pain->raycastTarget = false;
  pain->getComponent<engine::UiRect>()->stretch();
  rig.painImage = pain->gameObject();

  // The zoom slider stands on the left, clear of the fire buttons and the look pad of the touch
  // controls and above Reload; it fills from the bottom, its handle marks the value and a mark
  // stands at every zoom step. Whole steps are not enforced: the rifle truncates the value. The
  // one Scope button is the touch controls' "Fire2", which raises and lowers it.
  rig.zoomSlider = engine::ui::createSlider(world, "ZoomSlider", canvas, {56, 124, 26, 270}, 0.0f, 4.0f, false);
  rig.zoomSlider->direction = engine::SliderDirection::BottomToTop;
  if (auto track = rig.zoomSlider->getComponent<engine::Image>()) track->color = {0.1f, 0.1f, 0.1f, 0.55f};
  if (auto fill = rig.zoomSlider->go().findChild("Fill"))
    if (auto image = fill->getComponent<engine::Image>()) image->color = {0.95f, 0.85f, 0.4f, 0.6f};
  rig.zoomSlider->gameObject()->addComponent<ZoomSliderLook>();

  // The rounds left, under the help and pause buttons at the top right (anchored there, so that it
  // keeps its place on any screen shape).
  auto ammoPanel = engine::ui::createPanel(world, "AmmoPanel", canvas, {1090, 108, 170, 50},
                                           engine::Color{0.05f, 0.07f, 0.06f, 0.75f});
  ammoPanel->raycastTarget = false;
  {
    auto& r = *ammoPanel->getComponent<engine::UiRect>();
    // The position counts from the right edge: 1090 - 1280 = -190, which with the width of 170
    // leaves a margin of 20. On a canvas 1560 wide the panel starts at 1370 and keeps that margin.
    r.anchorMin = r.anchorMax = {1.0f, 0.0f};
    r.pivot = {0.0f, 0.0f};
    r.anchoredPosition = {1090.0f - 1280.0f, 108.0f};
    r.sizeDelta = {170, 50};
  }
  auto roundsLabel = engine::ui::createText(world, "RoundsLabel", ammoPanel->gameObject(), {10, 5, 90, 40}, "Rounds", 20);
  roundsLabel->alignment = engine::TextAlign::MiddleLeft;
  roundsLabel->raycastTarget = false;
  rig.ammoText = engine::ui::createText(world, "AmmoText", ammoPanel->gameObject(), {95, 3, 65, 44}, "", 30);
  rig.ammoText->alignment = engine::TextAlign::MiddleRight;
  rig.ammoText->raycastTarget = false;

  // The on-screen sticks and buttons that back the input names, unless the scene has laid out its own.
  auto& touch = engine::TouchControls::of(world);
  // The default layout is used only when there are neither sticks nor buttons, so building a
  // second rig does not lay them out again.
  if (touch.sticks().empty() && touch.buttons().empty()) touch.useDefaultLayout();

  rig.input = rig.root->addComponent<FPSInputController>();
  rig.input->slid = rig.zoomSlider;
  rig.input->zoomimage = rig.scopeOverlay;
  rig.input->painImage = rig.painImage;
  rig.input->ammoText = rig.ammoText;

  auto input = rig.input;
  // The new value passed by the slider is ignored; the call only tells the controller that it
  // changed.
  rig.zoomSlider->onValueChanged.listen(input.shared(), [input](float) { input->valuchna(); });

  registerRifleReport();
  return rig;
}

// Puts a copy of a rifle template in the rig's holder and returns its gun. Rifles already in the
// holder are not removed.
Ref<AnimatedGun> addRifle(engine::World& world, const PlayerRig& rig, int index) {
  auto templates = rifleTemplates(world);
  // Wraps any index into the table. In C++ the remainder of a negative number is negative or zero,
  // hence the added count: with five rifles, -1 gives 4 and 7 gives 2.
  index = ((index % kRifleCount) + kRifleCount) % kRifleCount;
  const auto& t = templates[static_cast<std::size_t>(index)];
  // The template's local position and rotation are carried through the holder's, so the copy sits
  // in the hands as it was laid out.
  auto copy = world.instantiate(t, rig.weaponHolder->transformPoint(t->localPosition()),
                                rig.weaponHolder->rotation() * t->localRotation(), rig.weaponHolder);
  return copy->getComponent<AnimatedGun>();
}

// Reports the first gun found in the world. With no gun there is no "rifle" key.
void registerRifleReport() {
  engine::StateReport::add("rifle", [](engine::World& world, nlohmann::json& state) {
    auto gun = world.findObjectOfType<AnimatedGun>();
    if (!gun) return;
    nlohmann::json r;
    r["name"] = gun->go().name();
    r["AmmoIn"] = gun->AmmoIn;
    r["Clip"] = gun->Clip;
    r["AmmoPack"] = gun->AmmoPack;
    r["gunState"] = gun->gunState;
    r["IndexZoom"] = gun->IndexZoom;
    r["Zooming"] = gun->Zooming;
    // 0 stands for a gun that has no camera yet.
    r["fieldOfView"] = gun->NormalCamera ? gun->NormalCamera->fieldOfView : 0.0f;
    r["bulletsFired"] = gun->shotsFired;
    r["bulletsAlive"] = gun->liveBullets();
    auto game = GamePlay::instance;
    // True only if the gameplay scene exists, has this object, and the object is active along with
    // its parents.
    r["ammoEndedShown"] = game && game->AmmoEnded && game->AmmoEnded->activeInHierarchy();
    state["rifle"] = std::move(r);
  });
}

}  // namespace content
