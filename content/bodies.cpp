#include "content/bodies.h"

#include <cmath>
#include <string_view>

#include "content/content.h"
#include "content/human_motion.h"
#include "engine/audio/audio_source.h"
#include "engine/camera.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/damage_manager.h"
#include "game/combat/hit_body.h"
#include "game/core/game_play.h"
#include "kit/first_person_controller.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveKind;
using engine::Ref;
using engine::Vec3;
using engine::World;

struct Part {
  const char* name;
  PrimitiveKind shape;
  Vec3 centre;  // from the feet, units
  Vec3 size;    // units
  Vec3 euler;   // degrees
  const char* zone;  // the zone's name in the score pop-up
  int bonus;
  int suffix;   // shot-kind code of the zone
  int colour;   // 0 clothes, 1 skin, 2 trousers
};

// Sizes of a 1.85-unit human. Limbs hang slightly apart so that their zones do not overlap.
constexpr Part kParts[] = {
    {"Torso", PrimitiveKind::Box, {0, 1.2f, 0}, {0.46f, 0.62f, 0.26f}, {}, "Body", 1, 0, 0},
    {"Hips", PrimitiveKind::Box, {0, 0.85f, 0}, {0.4f, 0.14f, 0.24f}, {}, "Ass", 1, 4, 2},
    {"Head", PrimitiveKind::Sphere, {0, 1.7f, 0}, {0.28f, 0.28f, 0.28f}, {}, "Head", 5, 1, 1},
    {"UpperArm_L", PrimitiveKind::Box, {-0.31f, 1.3f, 0}, {0.12f, 0.34f, 0.12f}, {}, "Arm", 1, 2, 0},
    {"LowerArm_L", PrimitiveKind::Box, {-0.31f, 0.96f, 0}, {0.1f, 0.32f, 0.1f}, {}, "Arm", 1, 2, 1},
    {"UpperArm_R", PrimitiveKind::Box, {0.31f, 1.3f, 0}, {0.12f, 0.34f, 0.12f}, {}, "Arm", 1, 2, 0},
    {"LowerArm_R", PrimitiveKind::Box, {0.31f, 0.96f, 0}, {0.1f, 0.32f, 0.1f}, {}, "Arm", 1, 2, 1},
    {"UpperLeg_L", PrimitiveKind::Box, {-0.11f, 0.58f, 0}, {0.16f, 0.38f, 0.16f}, {}, "Leg", 1, 3, 2},
    {"LowerLeg_L", PrimitiveKind::Box, {-0.11f, 0.2f, 0}, {0.13f, 0.38f, 0.13f}, {}, "Leg", 1, 3, 2},
    {"UpperLeg_R", PrimitiveKind::Box, {0.11f, 0.58f, 0}, {0.16f, 0.38f, 0.16f}, {}, "Leg", 1, 3, 2},
    {"LowerLeg_R", PrimitiveKind::Box, {0.11f, 0.2f, 0}, {0.13f, 0.38f, 0.13f}, {}, "Leg", 1, 3, 2},
};

constexpr Color kTrousers{0.22f, 0.24f, 0.2f, 1.0f};

// The cap sits on the head part, so that it follows the head into the ragdoll and falls with it.
// The head is scaled to its size; the cap's local values undo that scale.
void addCap(World& w, bool asTemplate, const Ref<GameObject>& head, const BodyLook& look) {
  if (!head) return;
  const Vec3 headSize = head->localScale();
  auto cap = asTemplate ? w.createTemplate("Cap", head) : w.createObject("Cap", head);
  cap->setLocalPosition({0, 0.16f / headSize.y, 0});
  cap->setLocalScale({0.3f / headSize.x, 0.07f / headSize.y, 0.3f / headSize.z});
  cap->addComponent<engine::MeshRenderer>(PrimitiveKind::Cylinder, look.accent);
}

Color colourOf(const Part& p, const BodyLook& look) {
  return p.colour == 1 ? look.skin : p.colour == 2 ? kTrousers : look.clothes;
}

// A part is an object scaled to its size, so its unit collider and mesh follow the scale.
Ref<GameObject> makePart(World& w, bool asTemplate, const Part& p, const Ref<GameObject>& root, const BodyLook& look) {
  auto o = asTemplate ? w.createTemplate(p.name, root) : w.createObject(p.name, root);
  o->setLocalPosition(p.centre);
  o->setLocalEulerAngles(p.euler);
  o->setLocalScale(p.size);
  auto renderer = o->addComponent<engine::MeshRenderer>(p.shape, colourOf(p, look));
  const std::string_view n = p.name;
  renderer->customMesh = humanPartMesh(n == "Torso" ? 0 : n == "Hips" ? 4 : n == "Head" ? 3 : n.starts_with("Upper") ? 1 : 2);
  return o;
}

void addUnitCollider(GameObject& o, PrimitiveKind shape, float shrink = 1.0f) {
  if (shape == PrimitiveKind::Sphere) o.addComponent<engine::SphereCollider>()->setRadius(0.5f * shrink);
  else o.addComponent<engine::BoxCollider>()->setSize(Vec3{1, 1, 1} * shrink);
}

// The engine's find takes a path from a root; bodies sit inside level content, so the first name
// is looked up anywhere.
Ref<GameObject> findByPath(World& world, const std::string& path) {
  if (auto direct = world.find(path)) return direct;
  const auto slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (const auto& o : world.objects()) {
    if (o->destroyed() || !o->activeInHierarchy() || o->name() != first) continue;
    if (slash == std::string::npos) return Ref<GameObject>(o);
    if (auto c = o->findChild(path.substr(slash + 1)); c && c->activeInHierarchy()) return c;
  }
  return {};
}

// "@TAG" or "@TAG/Part": the active object with that tag nearest to `from` (that has the part, when
// one is named), or its part.
Ref<GameObject> findByTag(World& world, const std::string& spec, Vec3 from) {
  const auto slash = spec.find('/');
  const std::string tag = spec.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  const std::string part = slash == std::string::npos ? std::string() : spec.substr(slash + 1);
  Ref<GameObject> best;
  float bestDistance = 0;
  for (const auto& o : world.findGameObjectsWithTag(tag)) {
    Ref<GameObject> aimed = o;
    if (!part.empty()) {
      aimed = o->findChild(part);
      if (!aimed && part.find('/') == std::string::npos) aimed = o->findDescendant(part);
      if (!aimed || !aimed->activeInHierarchy()) continue;
    }
    const float d = (aimed->position() - from).length();
    if (!best || d < bestDistance) {
      best = aimed;
      bestDistance = d;
    }
  }
  return best;
}

std::string aimAt(World& world, const std::string& name) {
  Ref<GameObject> eye;
  if (auto gp = GamePlay::instance; gp && gp->fpsCamera && gp->fpsCamera->activeInHierarchy()) eye = gp->fpsCamera;
  else if (auto camera = world.mainCamera()) eye = camera->gameObject();
  const bool byTag = !name.empty() && name[0] == '@';
  if (byTag && name.size() < 2) return "'@' needs a tag";
  auto target = byTag ? findByTag(world, name, eye ? eye->position() : Vec3{}) : findByPath(world, name);
  if (!target) return byTag ? "no active object tagged '" + name.substr(1, name.find('/') - 1) + "'" +
                                  (name.find('/') == std::string::npos ? "" : " with a part '" + name.substr(name.find('/') + 1) + "'")
                            : "no active object named '" + name + "'";
  if (!eye) return "no player camera to aim with";
  const Vec3 d = target->position() - eye->position();
  const float len = d.length();
  if (len < engine::kEpsilon) return "the camera is at '" + name + "'";
  const float yaw = std::atan2(d.x, d.z) * engine::kRad2Deg;
  const float pitch = -std::asin(d.y / len) * engine::kRad2Deg;  // positive pitches down
  if (auto motor = world.findObjectOfType<kit::FirstPersonController>()) {
    // Set the view so that with this frame's wobble, kick and roll on top the axis is on target.
    motor->setView(yaw - motor->wobble().x - motor->cameraRotationOffset.y,
                   pitch + motor->viewKick + motor->wobble().y - motor->cameraRotationOffset.x);
  } else {
    eye->lookAt(target->position());
  }
  return {};
}

}  // namespace

Ref<GameObject> buildHumanBody(World& world, const std::string& name, const std::string& tag,
                               const Ref<GameObject>& parent, Vec3 position, const BodyLook& look) {
  auto root = world.createObject(name, parent);
  root->setTag(tag);
  root->setLocalPosition(position);
  auto damage = root->addComponent<DamageManager>();
  damage->GiveScore = 10;
  damage->hitsound = {"flesh_thud"};
  damage->deadbody.push_back(ragdollTemplate(world, look));
  root->addComponent<engine::AudioSource>();

  const bool civilian = tag == "civilian";
  Ref<GameObject> head;
  for (const Part& p : kParts) {
    auto part = makePart(world, false, p, root, look);
    if (std::string_view(p.name) == "Head") head = part;
    // Civilians are hit as a whole (their own collider, plain damage); soldiers by zone.
    if (civilian) continue;
    part->setTag("Flesh");
    addUnitCollider(*part, p.shape);
    auto zone = part->addComponent<Hit_Body>();
    zone->hitPoint = p.zone;
    zone->bonusPoint = p.bonus;
    zone->suffix = p.suffix;
    zone->damageManage = damage;
    zone->hitSounds = {"flesh_thud"};
  }
  if (civilian) {
    auto capsule = root->addComponent<engine::CapsuleCollider>();
    capsule->setRadius(0.3f);
    capsule->setHeight(1.85f);
    capsule->setCenter({0, 0.925f, 0});
  }
  addCap(world, false, head, look);

  // The bar shows once the body is hit; its filler's x scale is the health fraction.
  auto bar = world.createObject("HealthBar", root);
  bar->setLocalPosition({0, 2.1f, 0});
  auto back = world.createObject("Back", bar);
  back->setLocalScale({0.62f, 0.07f, 0.02f});
  back->addComponent<engine::MeshRenderer>(PrimitiveKind::Box, Color{0.1f, 0.1f, 0.1f, 1});
  auto filler = world.createObject("Fill", bar);
  filler->addComponent<engine::MeshRenderer>(PrimitiveKind::Box, Color{0.85f, 0.15f, 0.1f, 1});
  filler->setLocalScale({1, 1, 1});
  auto fillShape = world.createObject("FillShape", filler);
  fillShape->setLocalScale({0.6f, 0.05f, 0.03f});
  fillShape->addComponent<engine::MeshRenderer>(PrimitiveKind::Box, Color{0.85f, 0.15f, 0.1f, 1});
  filler->getComponent<engine::MeshRenderer>()->setEnabled(false);
  bar->setActive(false);
  damage->healthBar = bar;
  damage->healthBarFiller = filler;
  return root;
}

namespace {

// Keeps one ragdoll template per look for the world's lifetime, so that rebuilding a scene reuses
// them instead of adding templates at every load.
class RagdollStore : public engine::Behaviour {
 public:
  engine::RefList<GameObject> templates;
  std::vector<BodyLook> looks;
};

bool sameLook(const BodyLook& a, const BodyLook& b) {
  auto eq = [](Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
  return eq(a.clothes, b.clothes) && eq(a.accent, b.accent) && eq(a.skin, b.skin);
}

}  // namespace

Ref<GameObject> ragdollTemplate(World& world, const BodyLook& look) {
  auto store = world.findObjectOfType<RagdollStore>(true);
  if (!store) {
    auto holder = world.createObject("RagdollTemplates");
    world.dontDestroyOnLoad(*holder);
    store = holder->addComponent<RagdollStore>();
  }
  for (std::size_t i = 0; i < store->looks.size(); ++i)
    if (sameLook(store->looks[i], look) && store->templates[i]) return store->templates[i];
  auto root = world.createTemplate("Ragdoll");
  store->looks.push_back(look);
  store->templates.push_back(root);
  Ref<GameObject> head;
  for (const Part& p : kParts) {
    auto part = makePart(world, true, p, root, look);
    if (std::string_view(p.name) == "Head") head = part;
    // A little smaller than the part, so that neighbours do not start pressed into each other.
    addUnitCollider(*part, p.shape, 0.8f);
    part->addComponent<engine::Rigidbody>()->setMass(p.shape == PrimitiveKind::Sphere ? 4.0f : 8.0f);
  }
  addCap(world, true, head, look);
  return root;
}

void registerAimHook() { scriptHooks().aim = aimAt; }

}  // namespace content
