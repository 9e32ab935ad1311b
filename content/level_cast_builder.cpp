/*
 * Turns a level's parsed cast into live scene objects under the level root. buildLevelCast logs
 * the parse warnings, then feeds each list to a Builder, which makes a body, puts it on the
 * landscape and attaches and wires the behaviours that drive it. Routes and goals become objects
 * of their own, and behaviours hold references to those instead of raw coordinates. The small
 * behaviours at the top handle walkers leaving, timed removal, ground following and burning
 * ground. Last of all, the finished children of the root are scanned into a CastRecord, so every
 * body must exist before that step.
 */
#include "content/level_cast_builder.h"

#include <cmath>
#include <string>

#include "content/bodies.h"
#include "content/cast_record.h"
#include "content/creature_gait.h"
#include "content/human_motion.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/anim/clip_player.h"
#include "engine/physics/character_controller.h"
#include "game/characters/character_move_forward.h"
#include "game/characters/civilian_ai.h"
#include "game/characters/civilian_controller.h"
#include "game/characters/enemy_advanced.h"
#include "game/characters/enemy_ai.h"
#include "game/characters/enemy_projectile.h"
#include "game/characters/generate_points.h"
#include "game/characters/idletorun.h"
#include "game/characters/movertoward.h"
#include "game/characters/nav_controller.h"
#include "game/characters/patrol_behavior.h"
#include "game/characters/reported_character.h"
#include "game/characters/walk_handle.h"
#include "game/combat/damage_manager.h"
#include "game/combat/enemy.h"
#include "game/combat/hit_body.h"
#include "game/combat/mine_controller.h"
#include "game/player/hurt_player.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveKind;
using engine::Ref;
using engine::Vec3;
using engine::World;

// Green is also the accent of soldiers who are not targets, so changing it alters more than the
// targets' clothes.
constexpr Color kSoldierGreen{0.33f, 0.40f, 0.30f, 1.0f};
constexpr Color kSoldierGrey{0.42f, 0.44f, 0.42f, 1.0f};
constexpr Color kShooterOlive{0.36f, 0.34f, 0.22f, 1.0f};

// Picks an accent from the name alone, so the same name gives the same colour on each load. The
// name is hashed in base 31 and reduced modulo the six accents: "A" is 65, and 65 % 6 = 5 picks
// the last one, while "B" is 66 and picks the first. Different names may share a colour, and an
// empty name hashes to 0, the first entry.
Color accentFor(const std::string& name) {
  static const Color accents[] = {{0.85f, 0.1f, 0.1f, 1}, {0.95f, 0.5f, 0.05f, 1}, {0.95f, 0.85f, 0.1f, 1},
                                  {0.1f, 0.45f, 0.9f, 1},  {0.6f, 0.15f, 0.75f, 1}, {0.9f, 0.9f, 0.9f, 1}};
  std::size_t h = 0;
  // The cast keeps bytes above 127 positive where char is signed; otherwise a name with accented
  // letters could hash differently from one platform to another. Overflow of the unsigned sum
  // simply wraps.
  for (char c : name) h = h * 31 + static_cast<unsigned char>(c);
  return accents[h % (sizeof accents / sizeof accents[0])];
}

// A spawned walker that has finished its route leaves the scene and frees its spawner's place.
class WalkerExit : public engine::Behaviour {
 public:
  // Must equal the objId of the spawner that made this walker, since that is the only link back to
  // it; Builder::walkers gives both the same string.
  std::string objId;
  void update() override {
    auto stroll = getComponent<PatrolBehavior>();
    // A stroll that has been switched off is read as a finished route. reportFrozen() excludes the
    // other case: a walker whose stroll is off but reported frozen stays in the scene and keeps
    // its place.
    if (!stroll || stroll->enabled() || stroll->reportFrozen()) return;
    // Spawners are found by id among all those in the world. The place is given back before the
    // walker is destroyed, in the same update, so it is reported once.
    for (const auto& spawner : world().findObjectsOfType<GeneratePoints>())
      if (spawner->objId == objId) spawner->ObjDestroyed(objId);
    world().destroy(go());
  }
};

// Removes its object a while after it appears (the mine's blast).
class ShortLived : public engine::Behaviour {
 public:
  float seconds = 1.0f;
  // The delay is read once, here, so `seconds` has to be set before start() runs; a later change
  // has no effect.
  void start() override { world().destroy(go(), seconds); }
};

// Holds a scripted mover on the ground and level (the movers step in a straight line, hills or
// not), gives a person's animator the gait of the speed actually covered, and takes away a body
// that has run out of the level.
class GroundFollower : public engine::Behaviour {
 public:
  // A copy, not a reference, because this behaviour lives on in the scene after the Builder and
  // its borrowed site are gone.
  LandscapeSite site;
  float leaveBeyond = 0.0f;  // units from the world origin; 0: never
  float lift = 0.0f;         // units above the ground
  // Keeps the x and z that the mover reached and replaces y outright, so any climb or drop made by
  // the mover is discarded every frame.
  void lateUpdate() override {
    const float dt = world().time().deltaTime;
    Vec3 p = go().position();
    p.y = landscapeGroundHeight(site, p.x, p.z) + lift;
    go().setPosition(p);
    const Vec3 f = go().forward();
    // Turns the body level only if it is noticeably pitched. The second test leaves out a body
    // facing almost straight up or down, whose horizontal part is too short to give a direction
    // when normalised.
    if (std::abs(f.y) > 1e-4f && std::hypot(f.x, f.z) > 1e-4f)
      go().setRotation(engine::Quat::lookRotation(Vec3{f.x, 0, f.z}.normalized()));
    // With no time elapsed there is no speed to compute, and dividing would fail; the animator
    // then keeps its previous gait.
    if (dt > 0.0f) {
      // Uses horizontal distance only, so steep ground does not count as faster movement. The
      // first frame has no earlier position and counts as standing.
      const float speed = hasLast_ ? std::hypot(p.x - last_.x, p.z - last_.z) / dt : 0.0f;
      // Turns speed into three gait values: below 0.2 gives 0, below 2.5 gives 1, anything else 2.
      // Covering 0.03 units in 0.02 s is 1.5 units per second, hence 1; covering 0.08 in the same
      // time is 4, hence 2. Bodies without an animator, such as trucks, skip this.
      if (auto a = getComponent<engine::Animator>()) a->setFloat("movementX", speed < 0.2f ? 0.0f : speed < 2.5f ? 1.0f : 2.0f);
    }
    last_ = p;
    hasLast_ = true;
    // Distance is measured in the horizontal plane from the world origin, not from where the body
    // started. Movers with a goal keep the default 0 and are not removed here.
    if (leaveBeyond > 0.0f && std::hypot(p.x, p.z) > leaveBeyond) world().destroy(go());
  }

 private:
  Vec3 last_;
  // False until one frame has been recorded, so that the default last_ is not taken for a real
  // position and read as a huge first step.
  bool hasLast_ = false;
};

// A patch of burning ground: a body of the player's side stepping in makes its glow flare, and the
// flare's animation event hurts the player.
class BurningGround : public engine::Behaviour {
 public:
  // Looks up both components once and subscribes to the animator's events, so the Animator and
  // HurtPlayer must already be on the object; without either, the patch can flare but never hurts.
  // The captured reference is tested again when the event arrives.
  void start() override {
    auto animator = getComponent<engine::Animator>();
    auto hurt = getComponent<HurtPlayer>();
    if (animator && hurt)
      animator->animationEvent.listen(shared_from_this(), [hurt](const std::string& fn) {
        if (fn == "Damage" && hurt) hurt->Damage();
      });
  }
  // Only starts the flare. The harm follows later, when the Flare state reaches its "Damage"
  // event, so this handler must not call HurtPlayer itself or one step in would hurt twice.
  void onTriggerEnter(engine::Collider& other) override {
    if (!other.go().compareTag("Player")) return;
    if (auto animator = getComponent<engine::Animator>()) animator->play("Flare");
  }
};

// Built on first use and then shared by every burning patch, so an edit to the returned controller
// would affect them all.
engine::AnimatorControllerPtr burningGroundController() {
  static const engine::AnimatorControllerPtr shared = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "BurningGround";
    c->addState("Smoulder", 2.0f, true).addState("Flare", 0.8f, false);
    c->defaultState = "Smoulder";
    // The event goes on the last state added, which is Flare. A state added after it would take
    // the event instead, and flaring would no longer hurt.
    c->states.back().events.push_back({0.25f, "Damage"});
    // No trigger or condition is needed to go back: the exit time alone returns the patch to
    // smouldering, ready for the next step in.
    c->addTransition({.from = "Flare", .to = "Smoulder", .hasExitTime = true, .exitTime = 1.0f});
    return engine::AnimatorControllerPtr(c);
  }();
  return shared;
}

// Lives for one buildLevelCast call. It borrows the world and the site, and makes each body a
// direct child of the root, because the scan for the CastRecord looks no deeper than that.
class Builder {
 public:
  Builder(World& w, const Ref<GameObject>& root, const LandscapeSite& site) : w_(w), root_(root), site_(site) {}

  // The height given in the level data is ignored: {5, 99, 7} becomes {5, ground height at (5, 7),
  // 7}.
  Vec3 ground(Vec3 p) const { return {p.x, landscapeGroundHeight(site_, p.x, p.z), p.z}; }

  // A route as an object whose children in order are its points, on the ground.
  Ref<GameObject> route(const std::string& name, const std::vector<Vec3>& points) {
    // An empty list still gives a holder, just without children. Callers read the points back with
    // child(i) and rely on creation order being route order.
    auto holder = w_.createObject(name, root_);
    for (std::size_t i = 0; i < points.size(); ++i)
      w_.createObject("Point" + std::to_string(i + 1), holder)->setPosition(ground(points[i]));
    return holder;
  }

  // Besides marking goals, flee points and spawns, this makes the base object that mines and
  // hazards are then built on.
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
    // These are starting values that some callers change: civilians and walking persons are made
    // kinematic afterwards, and a "forward" mover has its constraints replaced, since a frozen
    // position would hold it still.
    rb->setConstraints(engine::RigidbodyConstraints::FreezePosition | engine::RigidbodyConstraints::FreezeRotation);
  }

  // All agents share one body size and turning rate; only the speed differs. The agent comes back
  // enabled, so a caller that wants it idle at first must switch it off.
  Ref<engine::NavMeshAgent> agent(const Ref<GameObject>& body, float speed) {
    auto a = body->addComponent<engine::NavMeshAgent>();
    a->speed = speed;
    a->radius = 0.4f;
    a->height = 1.85f;
    a->acceleration = 12.0f;
    a->angularSpeed = 360.0f;
    return a;
  }

  // Builds one of two kinds of soldier on the same body. A shooter gets EnemyAdvanced and a weapon
  // and returns early; every other role gets EnemyAI, where the role name itself matters only for
  // "runner" and the rest comes from the route, flee point and distances.
  void soldier(const CastBody& b, int index) {
    const bool shooter = b.role.role == "shooter";
    // Shooters wear olive whether or not they are targets. Other targets alternate by the length
    // of their name, so a five-letter name gives green and a six-letter one grey; non-targets are
    // grey.
    const Color clothes = shooter ? kShooterOlive : b.target ? (b.name.size() % 2 ? kSoldierGreen : kSoldierGrey) : kSoldierGrey;
    const Color accent = b.target ? accentFor(b.name) : kSoldierGreen;
    auto body = buildHumanBody(w_, b.name, "Enemy", root_, ground(b.position), BodyLook{clothes, accent});
    animate(body);
    // The index keeps helper objects apart when soldiers share a name: "Guard" at index 3 owns
    // "Guard3Patrol". The body itself keeps the plain name, which the kill count needs.
    const std::string id = b.name + std::to_string(index);
    if (shooter) {
      agent(body, 3.5f);
      auto gun = body->addComponent<EnemyAdvanced>();
      // A shooter may walk only if it has a route, so with canmove set POS holds at least one
      // point.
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
      // All shooters of the level refer to the same template, so changing it through one of them
      // changes it for the others.
      gun->Projectile = projectile();
      gun->SoundShoot = "enemy_shot";
      // Muzzle and rifle are children of the body and so turn with it; their offsets are in the
      // body's own axes, with +Z to the front.
      auto muzzle = w_.createObject("Muzzle", body);
      muzzle->setLocalPosition({0.3f, 1.45f, 0.5f});
      gun->MuzzlePoint = muzzle;
      auto rifle = w_.createObject("Rifle", body);
      rifle->setLocalPosition({0.3f, 1.2f, 0.25f});
      rifle->setLocalScale({0.06f, 0.08f, 0.8f});
      rifle->addComponent<engine::MeshRenderer>(PrimitiveKind::Box, Color{0.12f, 0.11f, 0.1f, 1});
      // A shooter must not also get EnemyAI below. As a result the flee point and `loop` of its
      // role are not read.
      return;
    }
    agent(body, 4.5f);
    auto ai = body->addComponent<EnemyAI>();
    ai->walkSpeed = 1.4f;
    ai->runSpeed = 4.5f;
    ai->detectRange = b.role.detect;
    ai->attackDistance = b.role.attack;
    // Only "runner" is kept from attacking; "guard", "patrol" and any other name that reaches here
    // all attack.
    ai->attacker = b.role.role != "runner";
    ai->wayPointLoop = b.role.loop;
    ai->attackSound = "enemy_hit";
    // EnemyAI takes the holder of the route, while EnemyAdvanced takes a list of its points.
    // Without a route wayPoint is left unset.
    if (!b.role.route.empty()) ai->wayPoint = route(id + "Route", b.role.route);
    if (b.role.hasFlee) ai->fleePoint = point(id + "Flee", b.role.flee);
  }

  // Shared by standing civilians and the walker template. `at` is used as given, so callers put it
  // on the ground first. The two colours lie two places apart in a table of five and so never
  // match: index 4 takes entries 4 and 1. The index must not be negative.
  Ref<GameObject> civilianBody(const Ref<GameObject>& parent, Vec3 at, int index) {
    static const Color bright[] = {{0.95f, 0.2f, 0.6f, 1}, {0.2f, 0.8f, 0.95f, 1}, {1.0f, 0.85f, 0.2f, 1},
                                   {0.95f, 0.45f, 0.15f, 1}, {0.55f, 0.9f, 0.3f, 1}};
    auto body = buildHumanBody(w_, "Civilian", "civilian", parent, at,
                               BodyLook{bright[index % 5], bright[(index + 2) % 5]});
    animate(body);
    // Has to come after animate(), which adds the Rigidbody this line fetches.
    body->getComponent<engine::Rigidbody>()->setIsKinematic(true);
    body->addComponent<CivilianAI>();
    return body;
  }

  // The controller is wired one of two ways: with a flee point it gets an agent and a
  // NavController, otherwise it gets the stroll. The route, if there is one, is set up in both
  // cases.
  void civilian(const CivilianSpec& c, int index) {
    auto body = civilianBody(root_, ground(c.position), index);
    // Stays null for a civilian without a route, and that null is passed on to the controller when
    // there is no flee point either.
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
      // Agent and NavController both start switched off, so that navigation does not move the
      // civilian from the outset; the controller holds references to both.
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
    // Raises the box by half its height, so that it spans from the ground to 2 units up instead of
    // being half buried. Being a trigger, it detects bodies without blocking them.
    trigger->setCenter({0, 1.0f, 0});
    trigger->setIsTrigger(true);
    auto look = w_.createObject("Plate", o);
    look->setLocalScale({0.5f, 0.04f, 0.5f});
    look->addComponent<engine::MeshRenderer>(PrimitiveKind::Cylinder, Color{0.25f, 0.24f, 0.2f, 1});
    o->addComponent<MineController>()->explosion = blast();
  }

  // Sets up one spawner with a hidden walker template, one spawn point and any number of routes.
  // The template's own walkPoints stay empty; the routes are handed over through the generator's
  // objectRoot.
  void walkers(const WalkerSpawnSpec& s, int index) {
    const std::string id = "Walkers" + std::to_string(index + 1);
    auto spawner = w_.createObject(id, root_);
    // The walker template: a civilian that strolls its route once, runs it after the first shot,
    // and leaves at its end, freeing its place for the next one.
    auto holder = w_.createObject(id + "Templates", spawner);
    // Switched off before anything is put in it, so that the template built below does not act in
    // the scene as a walker itself.
    holder->setActive(false);
    // The shift by 3 starts the walkers' colours elsewhere in the table than the civilians': the
    // first spawner uses entries 3 and 0, the first civilian 0 and 2.
    auto templ = civilianBody(holder, {}, index + 3);
    templ->setName("Walker");
    auto stroll = templ->addComponent<PatrolBehavior>();
    // WalkerExit depends on this: it waits for the stroll to end, and a looping walker would hold
    // its place for good.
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
    // Faces the spawn point towards the first point of the first route, whichever route a walker
    // is later given. Both tests are needed, as there may be no routes or an empty first one.
    if (!s.routes.empty() && !s.routes[0].empty()) r.generatePoint->lookAt(ground(s.routes[0][0]));
    // One WalkPoints per route in file order; an empty route gives an entry with no points, so the
    // indexes still match the level data.
    for (std::size_t i = 0; i < s.routes.size(); ++i) {
      auto points = route(id + "Route" + std::to_string(i + 1), s.routes[i]);
      WalkPoints wp;
      for (int k = 0; k < points->childCount(); ++k) wp.points.push_back(points->child(k));
      r.walkPoints.push_back(std::move(wp));
    }
    generator->objectRoot.push_back(std::move(r));
  }

  // Needs a route of at least one point, since front() on an empty vector is undefined. The body
  // is placed on the first point, which also stays in the route as point 1.
  void animal(const AnimalSpec& a, int index) {
    auto body = animalBody(a.name, ground(a.route.front()));
    auto walk = body->addComponent<WalkHandle>();
    walk->isFarword = true;
    walk->patrolWalkSpeed = 1.6f;
    auto r = route(a.name + std::to_string(index + 1) + "Route", a.route);
    for (int i = 0; i < r->childCount(); ++i) walk->patrolPoints.push_back(r->child(i));
  }

  // A four-legged animal tagged "Hunt" with a damage model and "Head"/"Body" hit zones; its legs
  // hang from hip pivots and swing with the ground it covers. Elephants and zebras have their
  // own size and hide; everything else is an antelope.
  // One shaded limb of an animal's body: `mesh` picks the body-part shape, `size` scales it.
  Ref<GameObject> part(const char* name, const Ref<GameObject>& parent, Vec3 at, Vec3 size, Color c, int mesh) {
    // Position and size are relative to the parent, so a scaled parent enlarges both. No collider
    // is added; animalBody adds one to the parts that can be hit.
    auto p = w_.createObject(name, parent);
    p->setLocalPosition(at);
    p->setLocalScale(size);
    p->addComponent<engine::MeshRenderer>(PrimitiveKind::Box, c)->customMesh = humanPartMesh(mesh);
    return p;
  }

  // The name alone selects the look, by exact match, and any other name gives the horned antelope.
  // Movers reuse this with their `look` as the name.
  Ref<GameObject> animalBody(const std::string& name, Vec3 at) {
    struct Look { float scale; Color hide, legs, horn; bool horns; };
    const Look look = name == "Elephant" ? Look{2.3f, {0.58f, 0.56f, 0.53f, 1}, {0.5f, 0.48f, 0.45f, 1}, {0.92f, 0.9f, 0.82f, 1}, false}
                      : name == "Zebra"  ? Look{1.15f, {0.9f, 0.9f, 0.86f, 1}, {0.15f, 0.15f, 0.15f, 1}, {0.1f, 0.1f, 0.1f, 1}, false}
                                         : Look{1.0f, {0.62f, 0.45f, 0.26f, 1}, {0.85f, 0.75f, 0.6f, 1}, {0.2f, 0.17f, 0.14f, 1}, true};
    auto body = w_.createObject(name, root_);
    body->setTag("Hunt");
    body->setPosition(at);
    // Sizes and offsets below are written for an animal of scale 1 and grow with the body: a leg
    // of 0.72 becomes about 1.66 units on an elephant at 2.3.
    body->setLocalScale({look.scale, look.scale, look.scale});
    auto damage = body->addComponent<DamageManager>();
    damage->maxHp = 60;
    damage->GiveScore = 5;
    damage->hitsound = {"flesh_thud"};
    body->addComponent<engine::AudioSource>();
    // Makes a part a hit zone. The unit collider takes on the part's own scale, so it fits a head
    // of 0.2 by 0.22 by 0.36 without separate numbers. All zones refer to the one DamageManager,
    // so the animal has a single pool of health; the neck and legs count as "Body".
    auto zone = [&](const Ref<GameObject>& part, const char* hitPoint) {
      part->setTag("Flesh");
      part->addComponent<engine::BoxCollider>()->setSize({1, 1, 1});
      auto z = part->addComponent<Hit_Body>();
      z->hitPoint = hitPoint;
      z->damageManage = damage;
    };
    // The torso's lathe axis is its length: turned to lie along +Z.
    const bool elephant = name == "Elephant";
    auto trunk = part("Body", body, {0, 0.95f, 0}, elephant ? Vec3{0.7f, 1.3f, 0.75f} : Vec3{0.45f, 1.3f, 0.5f}, look.hide, 0);
    trunk->setLocalEulerAngles({90, 0, 0});
    zone(trunk, "Body");
    if (elephant) {
      // No neck: a heavy head at the front of the body, fan ears, the trunk hanging down, tusks.
      zone(part("Head", body, {0, 1.12f, 0.78f}, {0.42f, 0.48f, 0.42f}, look.hide, 3), "Head");
      // Mirrors each ear and tusk: `side` flips the x offset and the ears' outward turn.
      for (float side : {-1.0f, 1.0f}) {
        auto ear = part(side < 0 ? "Ear_L" : "Ear_R", body, {side * 0.3f, 1.15f, 0.68f}, {0.05f, 0.46f, 0.36f}, look.legs, 3);
        ear->setLocalEulerAngles({0, side * 25.0f, 0});
        auto tusk = part(side < 0 ? "Tusk_L" : "Tusk_R", body, {side * 0.11f, 0.86f, 1.0f}, {0.04f, 0.32f, 0.04f}, look.horn, 1);
        tusk->setLocalEulerAngles({-60, 0, 0});
      }
      part("Trunk", body, {0, 0.62f, 1.0f}, {0.12f, 0.68f, 0.12f}, look.hide, 1)->setLocalEulerAngles({8, 0, 0});
    } else {
      zone(part("Neck", body, {0, 1.3f, 0.6f}, {0.18f, 0.5f, 0.18f}, look.hide, 1), "Body");
      zone(part("Head", body, {0, 1.55f, 0.8f}, {0.2f, 0.22f, 0.36f}, look.hide, 3), "Head");
      if (name == "Zebra") part("Mane", body, {0, 1.42f, 0.55f}, {0.06f, 0.45f, 0.1f}, look.legs, 1)->setLocalEulerAngles({-25, 0, 0});
    }
    if (look.horns) part("Horns", body, {0, 1.78f, 0.75f}, {0.16f, 0.25f, 0.05f}, look.horn, 1);
    // Front left, front right, back left, back right: the gait swings the diagonals together.
    auto gait = body->addComponent<CreatureGait>();
    gait->stride = 1.6f;
    gait->swing = 34.0f;
    const struct { const char* hip; const char* leg; float x, z; } legs[] = {
        {"Hip_FL", "Leg_FL", -0.15f, 0.45f}, {"Hip_FR", "Leg_FR", 0.15f, 0.45f},
        {"Hip_BL", "Leg_BL", -0.15f, -0.45f}, {"Hip_BR", "Leg_BR", 0.15f, -0.45f}};
    const float wide = elephant ? 1.5f : 1.0f;  // an elephant's legs stand out under its bulk
    for (const auto& l : legs) {
      // The hip is an unscaled pivot at the top of the leg, so that turning it swings the leg
      // without distorting it. The leg is centred 0.36 below and is 0.72 long, so it reaches from
      // the hip at 0.72 down to 0.
      auto hip = w_.createObject(l.hip, body);
      hip->setLocalPosition({l.x * wide, 0.72f, l.z});
      const float thick = elephant ? 0.2f : 0.1f;
      zone(part(l.leg, hip, {0, -0.36f, 0}, {thick, 0.72f, thick}, look.legs, 2), "Body");
      gait->legs.push_back(hip);
    }
    auto rb = body->addComponent<engine::Rigidbody>();
    rb->setUseGravity(false);
    rb->setIsKinematic(true);
    return body;
  }

  // A wanderer: an animal that picks spots around its home, runs there or stands. Its character
  // controller is its only volume, so it is also its hit zone.
  void wanderer(const WandererSpec& spec, int k) {
    auto body = w_.createObject(spec.name, root_);
    // Spreads the herd evenly on a circle of 0.4 times the range, so that its members do not start
    // inside one another. With 4 animals and a range of 10, k = 1 gives a quarter turn and starts
    // 4 units along +X from home. The max() prevents division by zero.
    const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(std::max(1, spec.count));
    body->setPosition(ground(spec.home + Vec3{std::sin(a) * spec.range * 0.4f, 0, std::cos(a) * spec.range * 0.4f}) +
                      Vec3{0, 0.1f, 0});
    // Only "Sheep" has its own look; every other name gets the brown coat and horns.
    const bool sheep = spec.name == "Sheep";
    const Color wool = sheep ? Color{0.88f, 0.86f, 0.8f, 1} : Color{0.5f, 0.38f, 0.28f, 1};
    const Color face = sheep ? Color{0.2f, 0.18f, 0.16f, 1} : Color{0.62f, 0.5f, 0.38f, 1};
    const Color shanks = sheep ? face : Color{0.32f, 0.24f, 0.18f, 1};
    part("Body", body, {0, 0.55f, 0}, {0.36f, 0.7f, 0.36f}, wool, 0)->setLocalEulerAngles({90, 0, 0});
    part("Neck", body, {0, 0.7f, 0.32f}, {0.13f, 0.26f, 0.13f}, wool, 1)->setLocalEulerAngles({30, 0, 0});
    part("Head", body, {0, 0.8f, 0.44f}, {0.17f, 0.19f, 0.3f}, face, 3);
    if (!sheep) part("Horns", body, {0, 0.94f, 0.38f}, {0.14f, 0.16f, 0.04f}, {0.25f, 0.22f, 0.18f, 1}, 1);
    auto gait = body->addComponent<CreatureGait>();
    gait->stride = 0.9f;
    gait->swing = 36.0f;
    const struct { float x, z; } legs[] = {{-0.1f, 0.22f}, {0.1f, 0.22f}, {-0.1f, -0.22f}, {0.1f, -0.22f}};
    for (const auto& l : legs) {
      auto hip = w_.createObject("Hip", body);
      hip->setLocalPosition({l.x, 0.42f, l.z});
      part("Leg", hip, {0, -0.21f, 0}, {0.07f, 0.42f, 0.07f}, shanks, 2);
      gait->legs.push_back(hip);
    }
    auto controller = body->addComponent<engine::CharacterController>();
    controller->setRadius(0.3f);
    controller->setHeight(0.95f);
    controller->setCenter({0, 0.5f, 0});
    controller->setStepOffset(0.25f);
    // The tag sits on the root because the root is the hit zone here; in animalBody the root is
    // "Hunt" and the parts are "Flesh".
    body->setTag("Flesh");
    auto damage = body->addComponent<DamageManager>();
    damage->maxHp = 40;
    damage->hitsound = {"flesh_thud"};
    body->addComponent<engine::AudioSource>();
    auto zone = body->addComponent<Hit_Body>();
    zone->hitPoint = "Body";
    zone->damageManage = damage;
    // The two poses the wanderer cross-fades between; the legs follow the ground covered.
    auto clips = body->addComponent<engine::ClipPlayer>();
    clips->addClip({"Idle", 2.0f, engine::WrapMode::Loop});
    clips->addClip({"Run", 0.6f, engine::WrapMode::Loop});
    auto wander = body->addComponent<Enemy>();
    // All members of a herd share the same home, although each one starts at its own place on the
    // circle.
    wander->home = ground(spec.home);
    wander->PatolDistance = spec.range;
    wander->Speed = spec.speed;
    // These must match the names of the two clips added above.
    wander->IdlePose = "Idle";
    wander->RunPose = "Run";
  }

  // A truck: cab, bed and wheels, tagged "Vehicle"; bullets stop at it.
  Ref<GameObject> truckBody(const std::string& name, Vec3 at) {
    auto body = w_.createObject(name, root_);
    body->setTag("Vehicle");
    body->setPosition(at);
    auto box = [&](const char* n, Vec3 p, Vec3 size, Color c, PrimitiveKind kind = PrimitiveKind::Box) {
      auto o = w_.createObject(n, body);
      o->setLocalPosition(p);
      o->setLocalScale(size);
      o->addComponent<engine::MeshRenderer>(kind, c);
      return o;
    };
    const Color paint{0.55f, 0.5f, 0.32f, 1}, canvas{0.42f, 0.4f, 0.28f, 1}, tyre{0.08f, 0.08f, 0.08f, 1};
    box("Cab", {0, 1.3f, 1.7f}, {2.0f, 1.5f, 1.4f}, paint);
    box("Windscreen", {0, 1.6f, 2.41f}, {1.7f, 0.55f, 0.04f}, Color{0.2f, 0.28f, 0.32f, 1});
    box("Bed", {0, 0.95f, -0.8f}, {2.1f, 0.3f, 3.4f}, paint);
    box("Canvas", {0, 1.75f, -0.8f}, {2.05f, 1.3f, 3.3f}, canvas);
    for (float x : {-0.95f, 0.95f})
      for (float z : {1.6f, -1.6f}) box("Wheel", {x, 0.45f, z}, {0.3f, 0.9f, 0.9f}, tyre, PrimitiveKind::Cylinder)->setLocalEulerAngles({0, 0, 90});
    // One box stands for the whole truck instead of one per part. It runs from 0.2 to 2.5 in
    // height and from -2.5 to 2.7 in length, covering bed, canvas and cab with a gap underneath.
    auto hull = body->addComponent<engine::BoxCollider>();
    hull->setSize({2.1f, 2.3f, 5.2f});
    hull->setCenter({0, 1.35f, 0.1f});
    auto rb = body->addComponent<engine::Rigidbody>();
    rb->setUseGravity(false);
    rb->setIsKinematic(true);
    return body;
  }

  // `look` chooses the body and `kind` the motion, independently, so a truck or an animal can make
  // any of the moves. Each mover also gets a GroundFollower, because the move itself does not
  // follow the terrain.
  void mover(const MoverSpec& m, int index) {
    const Vec3 at = ground(m.position);
    Ref<GameObject> body;
    if (m.look == "truck") {
      body = truckBody(m.name, at);
    } else if (m.look == "person") {
      static const Color bright[] = {{0.95f, 0.45f, 0.15f, 1}, {0.2f, 0.6f, 0.95f, 1}, {0.9f, 0.85f, 0.3f, 1}};
      body = buildHumanBody(w_, m.name, "civilian", root_, at, BodyLook{bright[index % 3], bright[(index + 1) % 3]});
      animate(body);
      body->getComponent<engine::Rigidbody>()->setIsKinematic(true);
    } else {
      // Built under the look's name, which selects the shape, and renamed only afterwards; passing
      // m.name instead would nearly always give an antelope.
      body = animalBody(m.look, at);
      body->setName(m.name);
    }
    // A "forward" mover has no goal object and takes its direction from `heading`; the others are
    // turned towards their goal at once.
    auto goal = m.kind == "forward" ? Ref<GameObject>{} : point(m.name + std::to_string(index + 1) + "Goal", m.goal);
    if (goal) {
      goal->setTag("target");
      body->lookAt(goal->position());
    } else {
      body->setRotation(engine::Quat::euler(0, m.heading, 0));
    }
    auto follow = body->addComponent<GroundFollower>();
    follow->site = site_;
    if (m.kind == "idletorun") {
      auto mv = body->addComponent<idletorun>();
      mv->target = goal;
      mv->speed = m.speed;
      mv->walkspeed = m.walk;
    } else if (m.kind == "movertoward") {
      auto mv = body->addComponent<movertoward>();
      mv->target = goal;
      mv->speed = m.speed;
    } else {
      // Each body built above comes kinematic. This one is released to physics, and the new
      // constraints replace the frozen position a person starts with, leaving x and z free while
      // rotation and height stay held.
      auto rb = body->getComponent<engine::Rigidbody>();
      rb->setIsKinematic(false);
      // Held at the ground's height by the follower, a hand's breadth up so that the feet do not
      // drag on the ground.
      rb->setConstraints(engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionY);
      follow->lift = 0.05f;
      auto mv = body->addComponent<CharacterMoveForward>();
      // Divides by 100 times the physics step, so that multiplying by the same factor gives units
      // per second again. With a step of 0.02 s the divisor is 2, and a speed of 2 is stored as 1.
      mv->speed = m.speed / (100.0f * w_.time().fixedDeltaTime);
      // With no goal to stop at, the body would run on for good; the follower removes it past this
      // distance from the origin.
      follow->leaveBeyond = 420.0f;
    }
  }

  // Where the player's fallen body is shown when he dies within 20 units: a rifleman slumped
  // against the parapet, hidden until then.
  void stuckPose(Vec3 at, int index) {
    auto o = w_.createObject("StuckPose" + std::to_string(index + 1), root_);
    o->setTag("Stuck");
    // Unlike the other placements, this uses the height from the level data and does not drop the
    // pose to the ground.
    o->setPosition(at);
    auto marker = o->addComponent<engine::SphereCollider>();
    marker->setRadius(0.3f);
    marker->setIsTrigger(true);
    auto pose = w_.createObject("Pose", o);
    // Only the pose is hidden. The tagged parent stays active, so it can still be found, and
    // switching this one object on shows all the parts together.
    pose->setActive(false);
    const struct { Vec3 at, size, euler; Color c; int mesh; } parts[] = {
        {{0, 0.55f, 0}, {0.46f, 0.62f, 0.28f}, {-18, 0, 0}, {0.3f, 0.32f, 0.26f, 1}, 0},
        {{0, 0.98f, -0.08f}, {0.26f, 0.28f, 0.26f}, {35, 0, 0}, {0.8f, 0.65f, 0.5f, 1}, 3},
        {{-0.13f, 0.18f, 0.38f}, {0.16f, 0.76f, 0.16f}, {85, 0, 0}, {0.22f, 0.24f, 0.2f, 1}, 1},
        {{0.13f, 0.18f, 0.38f}, {0.16f, 0.76f, 0.16f}, {80, 8, 0}, {0.22f, 0.24f, 0.2f, 1}, 1},
        {{-0.28f, 0.45f, 0.12f}, {0.11f, 0.6f, 0.11f}, {40, 0, 10}, {0.3f, 0.32f, 0.26f, 1}, 1},
        {{0.28f, 0.45f, 0.12f}, {0.11f, 0.6f, 0.11f}, {40, 0, -10}, {0.3f, 0.32f, 0.26f, 1}, 1},
        {{0.05f, 0.3f, 0.45f}, {0.06f, 0.08f, 1.1f}, {0, 25, 0}, {0.12f, 0.11f, 0.1f, 1}, 1}};
    for (const auto& p : parts) {
      auto part = w_.createObject("Part", pose);
      part->setLocalPosition(p.at);
      part->setLocalScale(p.size);
      part->setLocalEulerAngles(p.euler);
      part->addComponent<engine::MeshRenderer>(PrimitiveKind::Box, p.c)->customMesh = humanPartMesh(p.mesh);
    }
  }

  // The flow is spread over three components: the trigger box notices the player, BurningGround
  // starts the flare, and the flare's event calls HurtPlayer.
  void hazard(const HazardSpec& h, int index) {
    auto o = point("BurningGround" + std::to_string(index + 1), h.position);
    auto glow = w_.createObject("Glow", o);
    glow->setLocalScale({h.radius * 2.0f, 0.06f, h.radius * 2.0f});
    glow->addComponent<engine::MeshRenderer>(PrimitiveKind::Cylinder, Color{5.0f, 1.8f, 0.25f, 1});  // glows
    auto zone = o->addComponent<engine::BoxCollider>();
    // Narrower than the glow, so that brushing its rim does not count: a radius of 3 draws a disc
    // 6 across with a box 4.8 wide. The box's corners still reach slightly past the round edge.
    zone->setSize({h.radius * 1.6f, 2.0f, h.radius * 1.6f});
    zone->setCenter({0, 1.0f, 0});
    zone->setIsTrigger(true);
    // A still body of its own, so that it notices the player's plain collider stepping in.
    auto rb = o->addComponent<engine::Rigidbody>();
    rb->setIsKinematic(true);
    rb->setUseGravity(false);
    o->addComponent<engine::Animator>(burningGroundController());
    o->addComponent<HurtPlayer>();
    o->addComponent<BurningGround>();
  }

 private:
  // Shared templates of this scene: the shooters' round and the mine's blast.
  Ref<GameObject> projectile() {
    // Made when the first shooter asks for it, so a level without shooters has no such template;
    // later calls return the same one. blast() works the same way for mines.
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
    // Set on the template, so that each blast made from it removes itself after 1.2 seconds.
    blast_->addComponent<ShortLived>()->seconds = 1.2f;
    return blast_;
  }

  World& w_;
  Ref<GameObject> root_;
  // Borrowed, so the site must outlive the Builder; anything that stays in the scene has to take
  // its own copy.
  const LandscapeSite& site_;
  Ref<GameObject> projectile_;
  Ref<GameObject> blast_;
};

}  // namespace

// Each list is numbered from 0 on its own, and the Builder uses that number for names and colours.
// Bodies therefore keep their look as long as the order within their list is unchanged.
void buildLevelCast(World& world, const Ref<GameObject>& levelRoot, const LevelSpec& level, const LandscapeSite& site) {
  for (const auto& warning : level.warnings) world.log().warning(warning);
  Builder b(world, levelRoot, site);
  for (std::size_t i = 0; i < level.cast.soldiers.size(); ++i) b.soldier(level.cast.soldiers[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.cast.civilians.size(); ++i) b.civilian(level.cast.civilians[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.cast.mines.size(); ++i) b.mine(level.cast.mines[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.cast.walkers.size(); ++i) b.walkers(level.cast.walkers[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.cast.animals.size(); ++i) b.animal(level.cast.animals[i], static_cast<int>(i));
  // Wanderers receive their number within the herd rather than the entry's index, as it sets their
  // place on the circle. A count of zero or less makes none.
  for (std::size_t i = 0; i < level.cast.wanderers.size(); ++i)
    for (int k = 0; k < level.cast.wanderers[i].count; ++k) b.wanderer(level.cast.wanderers[i], k);
  for (std::size_t i = 0; i < level.cast.movers.size(); ++i) b.mover(level.cast.movers[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.cast.stuck.size(); ++i) b.stuckPose(level.cast.stuck[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.cast.hazards.size(); ++i) b.hazard(level.cast.hazards[i], static_cast<int>(i));
  // The first character behaviour of each body built above (walker templates are not in play).
  auto record = levelRoot->addComponent<CastRecord>();
  // Looks at direct children only, so a walker template deep under its spawner is not reached.
  // Route holders and goal points are passed over unless they carry a ReportedCharacter.
  for (const auto& child : levelRoot->children()) {
    if (!child->activeSelf()) continue;
    for (const auto& behaviour : child->behaviours())
      if (dynamic_cast<const ReportedCharacter*>(behaviour.get())) {
        record->bodies.push_back(engine::Ref<GameObject>(child));
        record->characters.push_back(engine::Ref<engine::Behaviour>(behaviour));
        // Stops at the first match, so a civilian with several such behaviours is listed once.
        // Both vectors grow together, and entry i of each belongs to the same body.
        break;
      }
  }
}

}  // namespace content
