/*
 * Turns a CreatureLook into scene objects. The look's plan name picks one of three static tables,
 * and buildBody makes meshes from that table under leg and tail pivots. creatureTemplate then adds
 * damage, hit zones, physics and the AI, while creatureModel stops at the animated body. Templates
 * are made on first request and kept in a store object that is carried across scene loads, where a
 * text key finds them again. The looks themselves come from JSON through parseCreatureSet, which
 * expects an empty error string on entry.
 */
#include "content/creatures.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/creature_gait.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/shark_ai.h"
#include "game/combat/damage_manager.h"
#include "game/combat/shark_hit_body.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveKind;
using engine::Ref;
using engine::Vec3;
using engine::World;

// Skin, belly and accent are read from the look; dark and bone are fixed colours, the same for
// every kind.
enum Paint { kSkin, kBelly, kAccent, kDark, kBone };
// A part with a zone gets a collider and a damage multiplier in creatureTemplate; the others are
// mesh only.
enum Zone { kNoZone, kBodyZone, kHeadZone };

// A mesh part; `centre` is measured from the ground under the hips, in units at scale 1. Parts of a
// leg (`leg` >= 0) hang from that leg's pivot; parts of the tail (`leg` == kTail) from the tail's.
constexpr int kTail = 100;
struct PlanPart {
  const char* name;
  int leg;  // -1: on the body
  PrimitiveKind shape;
  Vec3 centre;
  Vec3 size;
  Vec3 euler;
  Paint paint;
  Zone zone;
};

// Heights count from the ground, but the built root sits at hip height, so code that uses a plan
// subtracts the hip or a pivot before it sets a local position.
struct Plan {
  float hip;                     // height of the body's centre above the ground
  std::vector<Vec3> legPivots;   // from the ground, like the parts
  Vec3 tailPivot;
  std::vector<PlanPart> parts;   // leg parts are given once, at x = 0, and repeated per leg
  engine::CapsuleDirection legsAxis;
  Vec3 legsCentre;               // the capsule that carries the body on the ground
  float legsRadius, legsHeight;
  float stride;
};

// A name that matches neither "stego" nor "rex" gets the raptor, so a misspelt plan still yields a
// body. The plans are function statics, which keeps the returned reference valid after the call.
const Plan& planOf(const std::string& name) {
  using P = PrimitiveKind;
  // The values are positional and follow the field order of Plan. Half the capsule height, 0.6,
  // equals the height of its centre, which puts its lower end at ground level.
  static const Plan raptor{
      1.15f,
      {{-0.28f, 1.15f, 0.0f}, {0.28f, 1.15f, 0.0f}},
      {0, 1.35f, -0.5f},
      {
          {"Body", -1, P::Box, {0, 1.3f, 0.15f}, {0.75f, 0.75f, 1.5f}, {}, kSkin, kBodyZone},
          {"Belly", -1, P::Box, {0, 1.08f, 0.2f}, {0.6f, 0.3f, 1.2f}, {}, kBelly, kNoZone},
          {"Stripe", -1, P::Box, {0, 1.69f, 0.15f}, {0.22f, 0.06f, 1.3f}, {}, kAccent, kNoZone},
          {"Neck", -1, P::Box, {0, 1.72f, 0.95f}, {0.35f, 0.6f, 0.35f}, {-40, 0, 0}, kSkin, kNoZone},
          {"Head", -1, P::Box, {0, 2.0f, 1.35f}, {0.45f, 0.45f, 0.75f}, {}, kSkin, kHeadZone},
          {"Snout", -1, P::Box, {0, 1.95f, 1.82f}, {0.34f, 0.3f, 0.4f}, {}, kSkin, kNoZone},
          {"Jaw", -1, P::Box, {0, 1.78f, 1.55f}, {0.34f, 0.12f, 0.7f}, {}, kBelly, kNoZone},
          {"Eye_L", -1, P::Sphere, {-0.23f, 2.08f, 1.5f}, {0.11f, 0.11f, 0.11f}, {}, kAccent, kNoZone},
          {"Eye_R", -1, P::Sphere, {0.23f, 2.08f, 1.5f}, {0.11f, 0.11f, 0.11f}, {}, kAccent, kNoZone},
          {"Arm_L", -1, P::Box, {-0.36f, 1.3f, 0.8f}, {0.1f, 0.38f, 0.1f}, {30, 0, 0}, kSkin, kNoZone},
          {"Arm_R", -1, P::Box, {0.36f, 1.3f, 0.8f}, {0.1f, 0.38f, 0.1f}, {30, 0, 0}, kSkin, kNoZone},
          {"Tail1", kTail, P::Box, {0, 1.38f, -0.95f}, {0.45f, 0.42f, 1.0f}, {}, kSkin, kNoZone},
          {"Tail2", kTail, P::Box, {0, 1.45f, -1.85f}, {0.25f, 0.25f, 1.0f}, {-6, 0, 0}, kSkin, kNoZone},
          {"Thigh", 0, P::Box, {0, 0.85f, 0.05f}, {0.26f, 0.6f, 0.38f}, {}, kSkin, kNoZone},
          {"Shin", 0, P::Box, {0, 0.35f, -0.05f}, {0.16f, 0.55f, 0.16f}, {}, kSkin, kNoZone},
          {"Foot", 0, P::Box, {0, 0.05f, 0.15f}, {0.24f, 0.1f, 0.42f}, {}, kDark, kNoZone},
      },
      engine::CapsuleDirection::Y,
      {0, 0.6f, 0.05f},
      0.3f,
      1.2f,
      1.8f};
  // Four pivots, so the three leg parts at the end of the list become twelve meshes. The capsule
  // lies along the body here, so it is the radius, 0.65, that has to equal the centre height for
  // it to touch the ground.
  static const Plan stego{
      1.3f,
      {{-0.55f, 1.3f, 1.0f}, {0.55f, 1.3f, 1.0f}, {-0.55f, 1.3f, -1.0f}, {0.55f, 1.3f, -1.0f}},
      {0, 1.6f, -1.5f},
      {
          {"Body", -1, P::Box, {0, 1.7f, 0}, {1.4f, 1.2f, 3.0f}, {}, kSkin, kBodyZone},
          {"Belly", -1, P::Box, {0, 1.22f, 0}, {1.1f, 0.3f, 2.4f}, {}, kBelly, kNoZone},
          {"Plate1", -1, P::Box, {0, 2.5f, -1.2f}, {0.12f, 0.55f, 0.5f}, {}, kAccent, kNoZone},
          {"Plate2", -1, P::Box, {0, 2.6f, -0.6f}, {0.12f, 0.75f, 0.55f}, {}, kAccent, kNoZone},
          {"Plate3", -1, P::Box, {0, 2.65f, 0.0f}, {0.12f, 0.85f, 0.6f}, {}, kAccent, kNoZone},
          {"Plate4", -1, P::Box, {0, 2.6f, 0.6f}, {0.12f, 0.75f, 0.55f}, {}, kAccent, kNoZone},
          {"Plate5", -1, P::Box, {0, 2.5f, 1.15f}, {0.12f, 0.5f, 0.45f}, {}, kAccent, kNoZone},
          {"Neck", -1, P::Box, {0, 1.45f, 1.75f}, {0.55f, 0.5f, 0.7f}, {15, 0, 0}, kSkin, kNoZone},
          {"Head", -1, P::Box, {0, 1.25f, 2.3f}, {0.5f, 0.5f, 0.7f}, {}, kSkin, kHeadZone},
          {"Jaw", -1, P::Box, {0, 1.04f, 2.35f}, {0.4f, 0.12f, 0.55f}, {}, kBelly, kNoZone},
          {"Eye_L", -1, P::Sphere, {-0.25f, 1.35f, 2.45f}, {0.09f, 0.09f, 0.09f}, {}, kDark, kNoZone},
          {"Eye_R", -1, P::Sphere, {0.25f, 1.35f, 2.45f}, {0.09f, 0.09f, 0.09f}, {}, kDark, kNoZone},
          {"Tail1", kTail, P::Box, {0, 1.5f, -2.1f}, {0.6f, 0.5f, 1.3f}, {}, kSkin, kNoZone},
          {"Tail2", kTail, P::Box, {0, 1.45f, -3.0f}, {0.35f, 0.3f, 0.9f}, {}, kSkin, kNoZone},
          {"Spike_L", kTail, P::Cone, {-0.25f, 1.65f, -3.2f}, {0.12f, 0.5f, 0.12f}, {0, 0, 60}, kBone, kNoZone},
          {"Spike_R", kTail, P::Cone, {0.25f, 1.65f, -3.2f}, {0.12f, 0.5f, 0.12f}, {0, 0, -60}, kBone, kNoZone},
          {"Upper", 0, P::Box, {0, 0.95f, 0}, {0.42f, 0.7f, 0.45f}, {}, kSkin, kNoZone},
          {"Lower", 0, P::Box, {0, 0.35f, 0}, {0.36f, 0.6f, 0.38f}, {}, kSkin, kNoZone},
          {"Foot", 0, P::Box, {0, 0.05f, 0.08f}, {0.44f, 0.1f, 0.5f}, {}, kDark, kNoZone},
      },
      engine::CapsuleDirection::Z,
      {0, 0.65f, 0},
      0.65f,
      3.0f,
      2.2f};
  // The foot shows how parts meet the ground: its centre at 0.08 less half its height of 0.16
  // gives 0.
  static const Plan rex{
      2.2f,
      {{-0.5f, 2.2f, -0.1f}, {0.5f, 2.2f, -0.1f}},
      {0, 2.8f, -1.2f},
      {
          {"Body", -1, P::Box, {0, 2.7f, 0}, {1.4f, 1.6f, 2.8f}, {-10, 0, 0}, kSkin, kBodyZone},
          {"Belly", -1, P::Box, {0, 2.25f, 0.3f}, {1.1f, 0.6f, 2.0f}, {-10, 0, 0}, kBelly, kNoZone},
          {"Stripe", -1, P::Box, {0, 3.52f, 0}, {0.3f, 0.08f, 2.4f}, {-10, 0, 0}, kAccent, kNoZone},
          {"Neck", -1, P::Box, {0, 3.4f, 1.5f}, {0.8f, 0.9f, 0.9f}, {-25, 0, 0}, kSkin, kNoZone},
          {"Head", -1, P::Box, {0, 3.9f, 2.3f}, {0.9f, 0.9f, 1.5f}, {}, kSkin, kHeadZone},
          {"Jaw", -1, P::Box, {0, 3.33f, 2.35f}, {0.8f, 0.25f, 1.3f}, {}, kBelly, kNoZone},
          {"Teeth", -1, P::Box, {0, 3.5f, 2.45f}, {0.82f, 0.08f, 1.2f}, {}, kBone, kNoZone},
          {"Eye_L", -1, P::Sphere, {-0.46f, 4.1f, 2.6f}, {0.14f, 0.14f, 0.14f}, {}, kAccent, kNoZone},
          {"Eye_R", -1, P::Sphere, {0.46f, 4.1f, 2.6f}, {0.14f, 0.14f, 0.14f}, {}, kAccent, kNoZone},
          {"Arm_L", -1, P::Box, {-0.6f, 2.7f, 1.4f}, {0.15f, 0.5f, 0.15f}, {40, 0, 0}, kSkin, kNoZone},
          {"Arm_R", -1, P::Box, {0.6f, 2.7f, 1.4f}, {0.15f, 0.5f, 0.15f}, {40, 0, 0}, kSkin, kNoZone},
          {"Tail1", kTail, P::Box, {0, 2.8f, -2.0f}, {0.9f, 0.8f, 1.8f}, {-8, 0, 0}, kSkin, kNoZone},
          {"Tail2", kTail, P::Box, {0, 3.0f, -3.5f}, {0.5f, 0.45f, 1.6f}, {-4, 0, 0}, kSkin, kNoZone},
          {"Thigh", 0, P::Box, {0, 1.75f, 0}, {0.55f, 1.1f, 0.8f}, {}, kSkin, kNoZone},
          {"Shin", 0, P::Box, {0, 0.75f, -0.15f}, {0.35f, 1.0f, 0.35f}, {}, kSkin, kNoZone},
          {"Foot", 0, P::Box, {0, 0.08f, 0.15f}, {0.5f, 0.16f, 0.8f}, {}, kDark, kNoZone},
      },
      engine::CapsuleDirection::Y,
      {0, 1.1f, 0},
      0.55f,
      2.2f,
      3.2f};
  if (name == "stego") return stego;
  if (name == "rex") return rex;
  return raptor;
}

Color paintOf(Paint p, const CreatureLook& look) {
  switch (p) {
    case kSkin: return look.skin;
    case kBelly: return look.belly;
    case kAccent: return look.accent;
    case kDark: return {0.12f, 0.1f, 0.08f, 1.0f};
    case kBone: return {0.85f, 0.82f, 0.72f, 1.0f};
  }
  // Reached only by a value outside the enum.
  return look.skin;
}

// One controller is built on the first call and then shared by all creatures, so a change to it
// after that shows in each of them.
engine::AnimatorControllerPtr creatureController() {
  static const engine::AnimatorControllerPtr controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Creature";
    c->addParameter("movementX", engine::AnimatorParameterType::Float);
    c->addState("Move", 1.0f, true);
    c->addState("Attack", 0.6f, false);
    // Attack falls back to Move on exit time, with no parameter condition. No transition leads
    // into Attack, so it has to be started from outside the controller.
    c->addTransition({.from = "Attack", .to = "Move", .hasExitTime = true, .exitTime = 1.0f});
    c->defaultState = "Move";
    return engine::AnimatorControllerPtr(c);
  }();
  return controller;
}

// What buildBody hands back: the object that carries the gait, and the zone parts still waiting
// for colliders. The list stays empty for a carcass.
struct Built {
  Ref<GameObject> model;
  std::vector<std::pair<Ref<GameObject>, Zone>> zones;
};

// The body's meshes under `root`. Zone parts (head, body) go directly under the root, so that
// "Creature/Head" names the head zone; the rest under "Model", which carries the gait.
Built buildBody(World& w, bool asTemplate, const CreatureLook& look, const Ref<GameObject>& root, bool carcass) {
  // Templates and live objects differ only in how they are created, so one builder serves both.
  auto make = [&](const char* name, const Ref<GameObject>& parent) {
    return asTemplate ? w.createTemplate(name, parent) : w.createObject(name, parent);
  };
  const Plan& plan = planOf(look.plan);
  // The root's origin is at hip height, which puts the ground at y = -plan.hip in the root's own
  // space.
  const Vec3 hip{0, plan.hip, 0};
  Built b;
  b.model = make(carcass ? "Carcass" : "Model", root);
  std::vector<Ref<GameObject>> pivots;
  for (std::size_t i = 0; i < plan.legPivots.size(); ++i) {
    auto pivot = make(("Leg" + std::to_string(i + 1)).c_str(), b.model);
    pivot->setLocalPosition(plan.legPivots[i] - hip);
    pivots.push_back(pivot);
  }
  auto tail = make("Tail", b.model);
  tail->setLocalPosition(plan.tailPivot - hip);
  // Centre and pivot are both measured from the ground, so their difference is the local position.
  // The raptor's Tail1 at (0, 1.38, -0.95) under the pivot (0, 1.35, -0.5) lands at (0, 0.03,
  // -0.45).
  auto place = [&](const PlanPart& p, const Ref<GameObject>& parent, Vec3 pivotFromGround) {
    auto o = make(p.name, parent);
    o->setLocalPosition(p.centre - pivotFromGround);
    o->setLocalEulerAngles(p.euler);
    o->setLocalScale(p.size);
    o->addComponent<engine::MeshRenderer>(p.shape, paintOf(p.paint, look));
    return o;
  };
  for (const PlanPart& p : plan.parts) {
    // Tested before the leg case, because kTail is 100 and would pass leg >= 0 as well.
    if (p.leg == kTail) {
      place(p, tail, plan.tailPivot);
    } else if (p.leg >= 0) {
      // The value of p.leg is not used as an index: a leg part is repeated under every pivot.
      for (std::size_t i = 0; i < pivots.size(); ++i) {
        // A copy, since the plan is shared and constant. Only x and z move to the pivot, as the
        // part's height already counts from the ground. A stego foot at z 0.08 becomes 1.08 for
        // the front pivot at 1.0, and place subtracts the pivot again to leave 0.08.
        PlanPart q = p;
        q.centre.x += plan.legPivots[i].x;
        q.centre.z += plan.legPivots[i].z;
        place(q, pivots[i], plan.legPivots[i]);
      }
    } else if (p.zone != kNoZone && !carcass) {
      // A carcass skips this branch, so its head and body go under the model and turn with it when
      // it is laid on its side.
      b.zones.push_back({place(p, root, hip), p.zone});
    } else {
      place(p, b.model, hip);
    }
  }
  // A carcass gets no gait or animator and keeps the pose it was built in.
  if (!carcass) {
    auto gait = b.model->addComponent<CreatureGait>();
    for (const auto& pivot : pivots) gait->legs.push_back(pivot);
    gait->tail = tail;
    // The search starts at the model, so it relies on the jaw having no zone in the plans; a zone
    // part would hang from the root instead.
    gait->jaw = b.model->findChild("Jaw");
    gait->stride = plan.stride;
    auto animator = b.model->addComponent<engine::Animator>(creatureController());
    gait->animator = animator;
  }
  return b;
}

// A carcass per look: the body on its side on a rigid body, kept for the world's lifetime.
// A leaping predator's landing: once its leap has struck (the target is dead or gone) or the way
// ahead is blocked within 3 units, it stops driving forward and levels off, and gravity brings it
// down where it is, at the foot of what it leapt at rather than through it.
class LeapLanding : public engine::Behaviour {
 public:
  // Acts only during a jump. Once landed_ is set it stays set, and the speed is cleared again each
  // frame for as long as the jump lasts, overriding what was written earlier in the frame.
  void lateUpdate() override {
    auto ai = getComponent<SharkAI>();
    if (!ai || !ai->jumpInProcess) return;
    if (!landed_) {
      auto target = ai->player;
      auto prey = target ? target->getComponent<DamageManager>() : engine::Ref<DamageManager>{};
      // A target that is missing or inactive counts as struck. One without a DamageManager has no
      // hit points to read, so only those two tests apply to it.
      const bool struck = !target || !target->activeInHierarchy() || (prey && prey->hp <= 0);
      landed_ = struck || blockedAhead(*ai);
    }
    if (!landed_) return;
    ai->runSpeed = 0.0f;
    ai->x = 0.0f;
  }
  // After the predator's own step, which holds a stopped body still: the fall.
  void fixedUpdate() override {
    if (!landed_) return;
    auto rb = getComponent<engine::Rigidbody>();
    if (!rb) return;
    // The fall is added up in a field of its own because the body's velocity is held still by the
    // predator's step. With a step of 0.02 s the speed grows by about 0.196 per step, and it
    // reaches the cap of 30 after roughly three seconds.
    fallSpeed_ = std::min(fallSpeed_ + 9.81f * world().time().fixedDeltaTime, 30.0f);
    rb->setVelocity({0.0f, -fallSpeed_, 0.0f});
  }

 private:
  // Casts a ray along the forward direction, flattened to the horizontal, and reports whether it
  // meets something other than the creature itself or its target.
  bool blockedAhead(const SharkAI& ai) const {
    const engine::Vec3 f = go().forward();
    const engine::Vec3 level = engine::Vec3{f.x, 0.0f, f.z};
    // Facing straight up or down leaves no horizontal direction to normalise.
    if (level.length() < 1e-3f) return false;
    // The reach grows with the creature: 3 units at scale 1, 4.5 at scale 1.5.
    const float reach = 3.0f * go().lossyScale().x;
    hits_.clear();
    engine::PhysicsWorld::of(world()).raycastAll(go().position(), level.normalized(), reach, hits_);
    for (const auto& h : hits_) {
      if (!h.collider) continue;
      const engine::GameObject& o = h.collider->go();
      if (&o == &go() || o.isChildOf(go())) continue;  // its own zones
      // The target is what the leap is meant to reach, so it is no obstacle.
      if (ai.player && &o == ai.player.get()) continue;
      return true;
    }
    return false;
  }
  bool landed_ = false;
  float fallSpeed_ = 0.0f;  // units per second
  // A buffer reused between casts; mutable because blockedAhead is const.
  mutable std::vector<engine::RaycastHit> hits_;
};

// Two parallel lists: templates[i] was built for keys[i], so entries have to be added to both
// together.
class CreatureStore : public engine::Behaviour {
 public:
  engine::RefList<GameObject> templates;
  std::vector<std::string> keys;
};

// Finds the store by type and makes it on first use. The holder is marked to survive scene loads,
// so templates made in one scene are found in the next.
CreatureStore& store(World& world) {
  auto s = world.findObjectOfType<CreatureStore>(true);
  if (!s) {
    auto holder = world.createObject("CreatureTemplates");
    world.dontDestroyOnLoad(*holder);
    s = holder->addComponent<CreatureStore>();
  }
  return *s;
}

// The leading `what` keeps a carcass apart from the living creature of the same look, and the
// separators stop neighbouring numbers from running together, as 1 and 10 would with 11 and 0.
std::string keyOf(const CreatureLook& l, const std::string& what) {
  std::ostringstream k;
  k << what << '|' << l.name << '|' << l.plan << '|' << l.scale << '|' << l.skin.r << ',' << l.skin.g << ','
    << l.skin.b << '|' << l.accent.r << ',' << l.accent.g << '|' << l.walkSpeed << '|' << l.runSpeed << '|'
    << l.maxHp << '|' << l.score << '|' << l.attackDamage << '|' << l.attackDistance << '|' << l.jumpAttack << '|'
    << l.headMult << '|' << l.bodyMult;
  return k.str();
}

// An entry whose template reference is empty is passed over, so the caller builds the template
// again and keep appends it under the same key. An empty result means not found.
Ref<GameObject> cached(World& world, const std::string& key) {
  auto& s = store(world);
  for (std::size_t i = 0; i < s.keys.size(); ++i)
    if (s.keys[i] == key && s.templates[i]) return s.templates[i];
  return {};
}

void keep(World& world, const std::string& key, const Ref<GameObject>& t) {
  auto& s = store(world);
  s.keys.push_back(key);
  s.templates.push_back(t);
}

// The key holds "carcass" rather than the creature's tag, so the "Enemy" and "Hunt" templates of
// one look share a single carcass.
Ref<GameObject> carcassTemplate(World& world, const CreatureLook& look) {
  const std::string key = keyOf(look, "carcass");
  if (auto t = cached(world, key)) return t;
  const Plan& plan = planOf(look.plan);
  auto root = world.createTemplate(look.name + "Carcass");
  root->setLocalScale(Vec3::one() * look.scale);
  Built b = buildBody(world, true, look, root, true);
  // On its side, the belly towards the player's usual view, resting on the ground.
  b.model->setLocalEulerAngles({0, 0, 85});
  // In the root's units, so the drop scales with the creature: 1.15 * 0.45, about 0.52, for the
  // raptor.
  b.model->setLocalPosition({0, -plan.hip * 0.45f, 0});
  auto box = root->addComponent<engine::BoxCollider>();
  // For the raptor this gives 0.3 * 2.2 + 0.6 = 1.26 wide, about 0.8 high and 1.2 long, before the
  // root's scale.
  box->setSize({plan.legsRadius * 2.2f + 0.6f, plan.hip * 0.7f, plan.legsHeight});
  box->setCenter({0, -plan.hip * 0.55f, 0});
  auto rb = root->addComponent<engine::Rigidbody>();
  // Mass follows volume, the cube of the scale: 150 at scale 1, 1200 at scale 2.
  rb->setMass(150.0f * look.scale * look.scale * look.scale);
  // Holds the carcass in its sideways pose; without it, contacts could roll the body.
  rb->setFreezeRotation(true);
  keep(world, key, root);
  return root;
}

// Falls back unless the key holds an array that starts with three numbers. Further elements are
// ignored and alpha is 1. The type checks come before get, which would throw on a non-number.
Color colourFrom(const nlohmann::json& j, const char* key, Color fallback) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() < 3) return fallback;
  const auto& a = j[key];
  if (!a[0].is_number() || !a[1].is_number() || !a[2].is_number()) return fallback;
  return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), 1.0f};
}

// value() returns the default for a missing key but throws when the key holds an incompatible
// type. A scale given as text therefore ends the whole parse in parseCreatureSet, while a
// malformed colour quietly keeps its default.
CreatureLook lookFrom(const nlohmann::json& j) {
  CreatureLook l;
  l.name = j.value("name", l.name);
  l.plan = j.value("plan", l.plan);
  l.scale = j.value("scale", l.scale);
  l.skin = colourFrom(j, "skin", l.skin);
  l.belly = colourFrom(j, "belly", l.belly);
  l.accent = colourFrom(j, "accent", l.accent);
  l.walkSpeed = j.value("walkSpeed", l.walkSpeed);
  l.runSpeed = j.value("runSpeed", l.runSpeed);
  l.maxHp = j.value("maxHp", l.maxHp);
  l.score = j.value("score", l.score);
  l.attackDamage = j.value("attackDamage", l.attackDamage);
  l.attackDistance = j.value("attackDistance", l.attackDistance);
  l.jumpAttack = j.value("jumpAttack", l.jumpAttack);
  l.headMult = j.value("headMult", l.headMult);
  l.bodyMult = j.value("bodyMult", l.bodyMult);
  return l;
}

}  // namespace

// The result is error.empty() and nothing here clears `error`, so the caller must pass it in
// empty. An entry without a name is skipped and reported: the function then returns false although
// `set` holds the remaining creatures.
bool parseCreatureSet(const std::string& text, CreatureSet& set, std::string& error) {
  set = {};
  try {
    const auto j = nlohmann::json::parse(text);
    const auto list = [&](const char* mode, const char* key, std::vector<CreatureLook>& out) {
      // An absent mode or list is no error; it leaves the vector empty.
      if (!j.contains(mode) || !j[mode].is_object()) return;
      const auto& m = j[mode];
      if (!m.contains(key) || !m[key].is_array()) return;
      for (const auto& c : m[key]) {
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) {
          // Overwrites an earlier message, so the last nameless entry is the one reported.
          error = std::string(mode) + "." + key + ": an entry without a name";
          continue;
        }
        out.push_back(lookFrom(c));
      }
    };
    list("survival", "predators", set.survival);
    list("hunter", "creatures", set.hunter);
    if (j.contains("hunter") && j["hunter"].is_object())
      set.hunterRoamRadius = j["hunter"].value("roamRadius", set.hunterRoamRadius);
  } catch (const std::exception& e) {
    // Looks gathered before the exception are dropped, so a broken file does not leave half a set.
    set = {};
    error = std::string("modes.json: ") + e.what();
    return false;
  }
  return error.empty();
}

// The parse result is not passed on. Callers learn of trouble from `error`, which may be filled
// while the set still has usable entries.
CreatureSet loadCreatureSet(const std::filesystem::path& dataDir, std::string& error) {
  CreatureSet set;
  std::ifstream in(dataDir / "modes.json");
  if (!in) {
    error = "modes.json: cannot be read";
    return set;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  parseCreatureSet(ss.str(), set, error);
  return set;
}

// Looks in the store first and files the template only when it is complete, so a later request
// gets the finished object.
Ref<GameObject> creatureTemplate(World& world, const CreatureLook& look, const std::string& tag) {
  const std::string key = keyOf(look, tag);
  if (auto t = cached(world, key)) return t;
  const Plan& plan = planOf(look.plan);
  auto root = world.createTemplate(look.name);
  root->setTag(tag);
  root->setLocalScale(Vec3::one() * look.scale);

  // Made before the zones, because each hit body below holds a reference to it; hits on head, body
  // and legs all go to this one component.
  auto damage = root->addComponent<DamageManager>();
  damage->maxHp = look.maxHp;
  damage->GiveScore = look.score;
  damage->hitsound = {"creature_thud"};
  damage->DeadBodyLifeTime = 20.0f;
  // Builds the carcass template now if this look has none yet.
  damage->deadbody.push_back(carcassTemplate(world, look));
  root->addComponent<engine::AudioSource>();

  auto rb = root->addComponent<engine::Rigidbody>();
  rb->setMass(200.0f * look.scale * look.scale * look.scale);
  rb->setAngularDrag(5.0f);

  Built b = buildBody(world, true, look, root, false);
  for (auto& [part, zone] : b.zones) {
    part->addComponent<engine::BoxCollider>();
    auto hit = part->addComponent<SharkHitBody>();
    // With the default look a head hit multiplies damage by 25 and a body hit by 6.
    hit->DamageMult = zone == kHeadZone ? look.headMult : look.bodyMult;
    hit->Suffix = zone == kHeadZone ? 1 : 0;
    hit->damageManage = damage;
    hit->hitSounds = {"flesh_thud"};
  }
  // One capsule stands for all the legs. It hangs from the root rather than the model, so the gait
  // does not move it.
  auto legs = world.createTemplate("Legs", root);
  // For the raptor 0.6 - 1.15 puts the capsule's centre 0.55 below the root.
  legs->setLocalPosition(plan.legsCentre - Vec3{0, plan.hip, 0});
  auto capsule = legs->addComponent<engine::CapsuleCollider>();
  capsule->setDirection(plan.legsAxis);
  capsule->setRadius(plan.legsRadius);
  capsule->setHeight(plan.legsHeight);
  auto legsHit = legs->addComponent<SharkHitBody>();
  // Leg hits count for less than body hits: 6 * 0.6 = 3.6 by default.
  legsHit->DamageMult = look.bodyMult * 0.6f;
  legsHit->damageManage = damage;
  legsHit->hitSounds = {"flesh_thud"};

  auto ai = root->addComponent<SharkAI>();
  ai->mainModel = b.model;
  ai->ignoreYAxis = true;
  ai->walkSpeed = look.walkSpeed;
  ai->runSpeed = look.runSpeed;
  ai->attackDamage = look.attackDamage;
  ai->attackDistance = look.attackDistance;
  ai->jumpAttack = look.jumpAttack;
  // Goes on the same object as the AI and the rigid body, since it finds both with getComponent.
  if (look.jumpAttack) root->addComponent<LeapLanding>();
  ai->attackSound = "bite_thud";
  keep(world, key, root);
  return root;
}

// Makes live objects on every call and does not use the store. The zone list from buildBody is
// dropped, so no colliders are added.
Ref<GameObject> creatureModel(World& world, const CreatureLook& look, const Ref<GameObject>& parent, Vec3 position,
                              float yawDegrees) {
  auto root = world.createObject(look.name, parent);
  root->setLocalScale(Vec3::one() * look.scale);
  // `position` is the ground point, so the root is raised by the scaled hip height to stand the
  // feet on it: a rex at scale 1.5 goes up by 3.3.
  root->setLocalPosition(position + Vec3{0, planOf(look.plan).hip * look.scale, 0});
  root->setLocalEulerAngles({0, yawDegrees, 0});
  buildBody(world, false, look, root, false);
  return root;
}

}  // namespace content
