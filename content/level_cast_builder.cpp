#include "content/level_cast_builder.h"

#include <string>

#include "content/bodies.h"
#include "content/cast_record.h"
#include "content/human_motion.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/civilian_ai.h"
#include "game/characters/civilian_controller.h"
#include "game/characters/enemy_advanced.h"
#include "game/characters/enemy_ai.h"
#include "game/characters/enemy_projectile.h"
#include "game/characters/generate_points.h"
#include "game/characters/nav_controller.h"
#include "game/characters/patrol_behavior.h"
#include "game/characters/reported_character.h"
#include "game/characters/walk_handle.h"
#include "game/combat/damage_manager.h"
#include "game/combat/hit_body.h"
#include "game/combat/mine_controller.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveKind;
using engine::Ref;
using engine::Vec3;
using engine::World;

constexpr Color kSoldierGreen{0.33f, 0.40f, 0.30f, 1.0f};
constexpr Color kSoldierGrey{0.42f, 0.44f, 0.42f, 1.0f};
constexpr Color kShooterOlive{0.36f, 0.34f, 0.22f, 1.0f};

Color accentFor(const std::string& name) {
  static const Color accents[] = {{0.85f, 0.1f, 0.1f, 1}, {0.95f, 0.5f, 0.05f, 1}, {0.95f, 0.85f, 0.1f, 1},
                                  {0.1f, 0.45f, 0.9f, 1},  {0.6f, 0.15f, 0.75f, 1}, {0.9f, 0.9f, 0.9f, 1}};
  std::size_t h = 0;
  for (char c : name) h = h * 31 + static_cast<unsigned char>(c);
  return accents[h % (sizeof accents / sizeof accents[0])];
}

// A spawned walker that has finished its route leaves the scene and frees its spawner's place.
class WalkerExit : public engine::Behaviour {
 public:
  std::string objId;
  void update() override {
    auto stroll = getComponent<PatrolBehavior>();
    if (!stroll || stroll->enabled() || stroll->reportFrozen()) return;
    for (const auto& spawner : world().findObjectsOfType<GeneratePoints>())
      if (spawner->objId == objId) spawner->ObjDestroyed(objId);
    world().destroy(go());
  }
};

// Removes its object a while after it appears (the mine's blast).
class ShortLived : public engine::Behaviour {
 public:
  float seconds = 1.0f;
  void start() override { world().destroy(go(), seconds); }
};

class Builder {
 public:
  Builder(World& w, const Ref<GameObject>& root, const LandscapeSite& site) : w_(w), root_(root), site_(site) {}

  Vec3 ground(Vec3 p) const { return {p.x, landscapeGroundHeight(site_, p.x, p.z), p.z}; }

  // A route as an object whose children in order are its points, on the ground.
  Ref<GameObject> route(const std::string& name, const std::vector<Vec3>& points) {
    auto holder = w_.createObject(name, root_);
    for (std::size_t i = 0; i < points.size(); ++i)
      w_.createObject("Point" + std::to_string(i + 1), holder)->setPosition(ground(points[i]));
    return holder;
  }

  Ref<GameObject> point(const std::string& name, Vec3 p) {
    auto o = w_.createObject(name, root_);
    o->setPosition(ground(p));
    return o;
  }

  // A person's moving parts: the shared animator, the limb pose, and a rigid body that neither
  // falls nor turns (navigation or the route walk moves it; the kill camera freezes it).
  void animate(const Ref<GameObject>& body) {
    body->addComponent<engine::Animator>(humanAnimatorController());
    body->addComponent<HumanPose>();
    auto rb = body->addComponent<engine::Rigidbody>();
    rb->setUseGravity(false);
    rb->setConstraints(engine::RigidbodyConstraints::FreezePosition | engine::RigidbodyConstraints::FreezeRotation);
  }

  Ref<engine::NavMeshAgent> agent(const Ref<GameObject>& body, float speed) {
    auto a = body->addComponent<engine::NavMeshAgent>();
    a->speed = speed;
    a->radius = 0.4f;
    a->height = 1.85f;
    a->acceleration = 12.0f;
    a->angularSpeed = 360.0f;
    return a;
  }

  void soldier(const CastBody& b, int index) {
    const bool shooter = b.role.role == "shooter";
    const Color clothes = shooter ? kShooterOlive : b.target ? (b.name.size() % 2 ? kSoldierGreen : kSoldierGrey) : kSoldierGrey;
    const Color accent = b.target ? accentFor(b.name) : kSoldierGreen;
    auto body = buildHumanBody(w_, b.name, "Enemy", root_, ground(b.position), BodyLook{clothes, accent});
    animate(body);
    const std::string id = b.name + std::to_string(index);
    if (shooter) {
      agent(body, 3.5f);
      auto gun = body->addComponent<EnemyAdvanced>();
      gun->canmove = !b.role.route.empty();
      if (gun->canmove) {
        auto r = route(id + "Patrol", b.role.route);
        for (int i = 0; i < r->childCount(); ++i) gun->POS.push_back(r->child(i));
      }
      gun->DetectDistance = b.role.detect;
      gun->MoveToDistance = b.role.close;
      gun->AttackDistance = b.role.attack;
      gun->Rush = b.role.rush;
      gun->ShootDelay = 1.0f;
      gun->ShootRate = 0.5f;
      gun->Projectile = projectile();
      gun->SoundShoot = "enemy_shot";
      auto muzzle = w_.createObject("Muzzle", body);
      muzzle->setLocalPosition({0.3f, 1.45f, 0.5f});
      gun->MuzzlePoint = muzzle;
      auto rifle = w_.createObject("Rifle", body);
      rifle->setLocalPosition({0.3f, 1.2f, 0.25f});
      rifle->setLocalScale({0.06f, 0.08f, 0.8f});
      rifle->addComponent<engine::MeshRenderer>(PrimitiveKind::Box, Color{0.12f, 0.11f, 0.1f, 1});
      return;
    }
    agent(body, 4.5f);
    auto ai = body->addComponent<EnemyAI>();
    ai->walkSpeed = 1.4f;
    ai->runSpeed = 4.5f;
    ai->detectRange = b.role.detect;
    ai->attackDistance = b.role.attack;
    ai->attacker = b.role.role != "runner";
    ai->wayPointLoop = b.role.loop;
    ai->attackSound = "enemy_hit";
    if (!b.role.route.empty()) ai->wayPoint = route(id + "Route", b.role.route);
    if (b.role.hasFlee) ai->fleePoint = point(id + "Flee", b.role.flee);
  }

  Ref<GameObject> civilianBody(const Ref<GameObject>& parent, Vec3 at, int index) {
    static const Color bright[] = {{0.95f, 0.2f, 0.6f, 1}, {0.2f, 0.8f, 0.95f, 1}, {1.0f, 0.85f, 0.2f, 1},
                                   {0.95f, 0.45f, 0.15f, 1}, {0.55f, 0.9f, 0.3f, 1}};
    auto body = buildHumanBody(w_, "Civilian", "civilian", parent, at,
                               BodyLook{bright[index % 5], bright[(index + 2) % 5]});
    animate(body);
    body->getComponent<engine::Rigidbody>()->setIsKinematic(true);
    body->addComponent<CivilianAI>();
    return body;
  }

  void civilian(const CivilianSpec& c, int index) {
    auto body = civilianBody(root_, ground(c.position), index);
    Ref<PatrolBehavior> stroll;
    if (!c.route.empty()) {
      stroll = body->addComponent<PatrolBehavior>();
      auto r = route("Civilian" + std::to_string(index) + "Route", c.route);
      for (int i = 0; i < r->childCount(); ++i) stroll->walkPoints.push_back(r->child(i));
      stroll->patrolWalkSpeed = 1.0f;
      stroll->animator = body->getComponent<engine::Animator>();
    }
    auto controller = body->addComponent<CivilianController>();
    controller->animator = body->getComponent<engine::Animator>();
    controller->AnimSpeed = 1.0f;
    if (c.hasFlee) {
      auto a = agent(body, 4.0f);
      a->setEnabled(false);
      auto nav = body->addComponent<NavController>();
      nav->target = point("Civilian" + std::to_string(index) + "Flee", c.flee);
      nav->setEnabled(false);
      controller->agent = a;
      controller->navController = nav;
    } else {
      controller->patrolBehavior = stroll;
    }
  }

  void mine(Vec3 at, int index) {
    auto o = point("Mine" + std::to_string(index + 1), at);
    auto trigger = o->addComponent<engine::BoxCollider>();
    trigger->setSize({2.0f, 2.0f, 2.0f});
    trigger->setCenter({0, 1.0f, 0});
    trigger->setIsTrigger(true);
    auto look = w_.createObject("Plate", o);
    look->setLocalScale({0.5f, 0.04f, 0.5f});
    look->addComponent<engine::MeshRenderer>(PrimitiveKind::Cylinder, Color{0.25f, 0.24f, 0.2f, 1});
    o->addComponent<MineController>()->explosion = blast();
  }

  void walkers(const WalkerSpawnSpec& s, int index) {
    const std::string id = "Walkers" + std::to_string(index + 1);
    auto spawner = w_.createObject(id, root_);
    // The walker template: a civilian that strolls its route once, runs it after the first shot,
    // and leaves at its end, freeing its place for the next one.
    auto holder = w_.createObject(id + "Templates", spawner);
    holder->setActive(false);
    auto templ = civilianBody(holder, {}, index + 3);
    templ->setName("Walker");
    auto stroll = templ->addComponent<PatrolBehavior>();
    stroll->stopOnLastPoint = true;
    stroll->animator = templ->getComponent<engine::Animator>();
    auto controller = templ->addComponent<CivilianController>();
    controller->animator = stroll->animator;
    controller->patrolBehavior = stroll;
    controller->AnimSpeed = 1.0f;
    templ->addComponent<WalkerExit>()->objId = id;
    auto generator = spawner->addComponent<GeneratePoints>();
    generator->objId = id;
    generator->maxObsAtATime = s.max;
    generator->TotalObjectGen = s.total;
    generator->generateObjects.push_back(templ);
    ObjectRoot r;
    r.generatePoint = point(id + "Spawn", s.spawn);
    if (!s.routes.empty() && !s.routes[0].empty()) r.generatePoint->lookAt(ground(s.routes[0][0]));
    for (std::size_t i = 0; i < s.routes.size(); ++i) {
      auto points = route(id + "Route" + std::to_string(i + 1), s.routes[i]);
      WalkPoints wp;
      for (int k = 0; k < points->childCount(); ++k) wp.points.push_back(points->child(k));
      r.walkPoints.push_back(std::move(wp));
    }
    generator->objectRoot.push_back(std::move(r));
  }

  void animal(const AnimalSpec& a, int index) {
    auto body = w_.createObject(a.name, root_);
    body->setTag("Hunt");
    body->setPosition(ground(a.route.front()));
    auto damage = body->addComponent<DamageManager>();
    damage->maxHp = 60;
    damage->GiveScore = 5;
    damage->hitsound = {"flesh_thud"};
    body->addComponent<engine::AudioSource>();
    const Color hide{0.62f, 0.45f, 0.26f, 1}, belly{0.85f, 0.75f, 0.6f, 1}, horn{0.2f, 0.17f, 0.14f, 1};
    struct P { const char* name; Vec3 at; Vec3 size; Color c; int mesh; };
    const P parts[] = {
        {"Body", {0, 0.95f, 0}, {0.45f, 0.5f, 1.3f}, hide, 0},   {"Neck", {0, 1.3f, 0.6f}, {0.18f, 0.5f, 0.18f}, hide, 1},
        {"Head", {0, 1.55f, 0.8f}, {0.2f, 0.22f, 0.36f}, hide, 3}, {"Leg_FL", {-0.15f, 0.35f, 0.45f}, {0.1f, 0.7f, 0.1f}, belly, 2},
        {"Leg_FR", {0.15f, 0.35f, 0.45f}, {0.1f, 0.7f, 0.1f}, belly, 2}, {"Leg_BL", {-0.15f, 0.35f, -0.45f}, {0.1f, 0.7f, 0.1f}, belly, 2},
        {"Leg_BR", {0.15f, 0.35f, -0.45f}, {0.1f, 0.7f, 0.1f}, belly, 2}, {"Horns", {0, 1.78f, 0.75f}, {0.16f, 0.25f, 0.05f}, horn, 1},
    };
    for (const P& p : parts) {
      auto part = w_.createObject(p.name, body);
      part->setLocalPosition(p.at);
      part->setLocalScale(p.size);
      if (std::string_view(p.name) == "Body") part->setLocalEulerAngles({90, 0, 0});
      auto r = part->addComponent<engine::MeshRenderer>(PrimitiveKind::Box, p.c);
      r->customMesh = humanPartMesh(p.mesh);
      if (std::string_view(p.name) == "Horns") continue;
      part->setTag("Flesh");
      part->addComponent<engine::BoxCollider>()->setSize({1, 1, 1});
      auto zone = part->addComponent<Hit_Body>();
      zone->hitPoint = std::string_view(p.name) == "Head" ? "Head" : "Body";
      zone->damageManage = damage;
    }
    auto rb = body->addComponent<engine::Rigidbody>();
    rb->setUseGravity(false);
    rb->setIsKinematic(true);
    auto walk = body->addComponent<WalkHandle>();
    walk->isFarword = true;
    walk->patrolWalkSpeed = 1.6f;
    auto r = route(a.name + std::to_string(index + 1) + "Route", a.route);
    for (int i = 0; i < r->childCount(); ++i) walk->patrolPoints.push_back(r->child(i));
  }

 private:
  // Shared templates of this scene: the shooters' round and the mine's blast.
  Ref<GameObject> projectile() {
    if (projectile_) return projectile_;
    projectile_ = w_.createTemplate("EnemyRound");
    projectile_->addComponent<EnemyProjectile>();
    return projectile_;
  }
  Ref<GameObject> blast() {
    if (blast_) return blast_;
    blast_ = w_.createTemplate("MineBlast");
    blast_->setLocalScale({4, 4, 4});
    blast_->addComponent<engine::MeshRenderer>(PrimitiveKind::Sphere, Color{1.0f, 0.55f, 0.1f, 1});
    blast_->addComponent<engine::AudioSource>();
    blast_->addComponent<ShortLived>()->seconds = 1.2f;
    return blast_;
  }

  World& w_;
  Ref<GameObject> root_;
  const LandscapeSite& site_;
  Ref<GameObject> projectile_;
  Ref<GameObject> blast_;
};

}  // namespace

void buildLevelCast(World& world, const Ref<GameObject>& levelRoot, const LevelSpec& level, const LandscapeSite& site) {
  for (const auto& warning : level.warnings) world.log().warning(warning);
  Builder b(world, levelRoot, site);
  for (std::size_t i = 0; i < level.cast.soldiers.size(); ++i) b.soldier(level.cast.soldiers[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.cast.civilians.size(); ++i) b.civilian(level.cast.civilians[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.cast.mines.size(); ++i) b.mine(level.cast.mines[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.cast.walkers.size(); ++i) b.walkers(level.cast.walkers[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.cast.animals.size(); ++i) b.animal(level.cast.animals[i], static_cast<int>(i));
  // The first character behaviour of each body built above (walker templates are not in play).
  auto record = levelRoot->addComponent<CastRecord>();
  for (const auto& child : levelRoot->children()) {
    if (!child->activeSelf()) continue;
    for (const auto& behaviour : child->behaviours())
      if (dynamic_cast<const ReportedCharacter*>(behaviour.get())) {
        record->bodies.push_back(engine::Ref<GameObject>(child));
        record->characters.push_back(engine::Ref<engine::Behaviour>(behaviour));
        break;
      }
  }
}

}  // namespace content
