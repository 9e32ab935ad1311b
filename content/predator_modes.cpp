/*
 * Sets up the Survival and Hunter modes from the gameplay data and a creature set that
 * buildPredatorModes loads once for both. Each builder makes an inactive spawner object, filled
 * with spawn points and creature templates, and an inactive cutscene root whose shots pair a
 * hidden group of models with a camera pose, then hands both objects to GamePlay. Nothing is meant
 * to run while building: the controller activates these objects later, so references are filled in
 * first. The small behaviours at the top do the work during play, such as counting kills, clearing
 * strays and hiding the briefing.
 */
#include "content/predator_modes.h"

#include <cmath>

#include "content/creatures.h"
#include "content/landscape.h"
#include "engine/camera.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_builders.h"
#include "content/human_motion.h"
#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/shark_ai.h"
#include "game/characters/shark_jumpe.h"
#include "game/characters/shark_spawner.h"
#include "game/core/game_play.h"
#include "game/cutscenes/cutscene_manager.h"
#include "game/cutscenes/hunter_cutscene.h"
#include "game/cutscenes/simple_cutscene_manager.h"
#include "game/cutscenes/survival_cutscene.h"
#include "game/frontend/level_selection.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using engine::World;

// Spawned creatures drop from this height above their spawn point onto the ground.
constexpr float kSpawnLift = 4.0f;
// Units the Hunter cutscene's raptor runs and leaps before it reaches the poacher.
constexpr float kLeapRun = 17.0f;

// Mirrors the controller's Hunter kill count onto the HUD.
class KillCounter : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  void update() override {
    auto gp = GamePlay::instance;
    if (!gp || !text || gp->EnemyCount == shown_) return;
    // Remembering the last count means the text is rebuilt only when it changes. The field starts
    // at -1, which no real count equals, so a count of 0 is written too.
    shown_ = gp->EnemyCount;
    text->setText("Kills  " + std::to_string(shown_));
  }

 private:
  int shown_ = -1;
};

// Roaming creatures that stray beyond the hunting ground leave it, so that their spawn position
// frees and a new creature comes in sight.
class HuntingGround : public engine::Behaviour {
 public:
  // buildHunter sets the spawner, centre and radius; until a spawner is set, update does nothing.
  engine::Ref<SharkSpawner> spawner;
  Vec3 centre;
  float radius = 260.0f;  // units, on the ground plane
  void update() override {
    const double now = world().time().time;
    if (now < nextCheck_ || !spawner) return;
    // One sweep a second is enough for creatures on foot and spares measuring the distances every
    // frame.
    nextCheck_ = now + 1.0;
    spawner->spawnedPositions.forEach([&](const Ref<GameObject>& o) {
      if (!o || !o->activeInHierarchy()) return;
      const Vec3 p = o->position();
      // Distance is taken on the ground plane, so height does not count: with a radius of 260, a
      // creature 200 off in x and 180 in z is about 269 away and is removed. The height test
      // catches one that has fallen through the ground, wherever it is.
      if (std::hypot(p.x - centre.x, p.z - centre.z) > radius || p.y < -50.0f) world().destroy(o);
    });
  }

 private:
  double nextCheck_ = 0.0;
};

// Hides an object while this one (the cutscene) is active.
class HideWhileActive : public engine::Behaviour {
 public:
  engine::Ref<GameObject> hidden;
  void onEnable() override {
    if (hidden) hidden->setActive(false);
  }
  // Shows the object again without looking at whether it was visible before, so it suits only
  // objects that should be seen once the cutscene ends.
  void onDisable() override {
    if (hidden) hidden->setActive(true);
  }
};

// Makes an empty object whose transform alone describes a camera view. The position has to be set
// before lookAt, which turns the object from where it stands at that moment.
Ref<GameObject> camPose(World& w, const std::string& name, const Ref<GameObject>& parent, Vec3 at, Vec3 lookAt) {
  auto pose = w.createObject(name, parent);
  pose->setPosition(at);
  pose->lookAt(lookAt);
  return pose;
}

Vec3 onGround(const LandscapeSite& site, float x, float z) { return {x, landscapeGroundHeight(site, x, z), z}; }

// Starts its level cutscene when the animator on the same object raises the "Execute" event.
class ExecuteOnEvent : public engine::Behaviour {
 public:
  engine::Ref<CutsceneManager> manager;
  int level = 1;
  void awake() override {
    // The animator is looked up once, here, so it must already be on the object when awake runs;
    // buildHunter therefore adds it before this component.
    if (auto animator = getComponent<engine::Animator>())
      animator->animationEvent.listen(shared_from_this(), [this](const std::string& fn) {
        // `manager` is read when the event arrives, not when the listener is registered, so it can
        // be assigned after the component has been added.
        if (fn == "Execute" && manager) manager->Execute(level);
      });
  }
};

engine::AnimatorControllerPtr executeOnceController(float seconds) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "CutsceneCue";
  c->addState("Cue", seconds, false);
  c->defaultState = "Cue";
  // The event sits at time 0, so the cue comes as the state begins and not at its end. It goes to
  // the state added last, so a further addState above this line would take it over.
  c->states.back().events.push_back({0.0f, "Execute"});
  return engine::AnimatorControllerPtr(c);
}

// A poacher drawn from the body's low-poly parts: standing with his rifle, or fallen on his side.
Ref<GameObject> poacher(World& w, const std::string& name, const Ref<GameObject>& parent, Vec3 at, float yaw,
                        bool fallen) {
  auto root = w.createObject(name, parent);
  root->setPosition(at);
  root->setEulerAngles({0, yaw, 0});
  const engine::Color khaki{0.55f, 0.5f, 0.34f, 1}, dark{0.3f, 0.27f, 0.2f, 1}, skin{0.62f, 0.46f, 0.34f, 1},
      hat{0.75f, 0.66f, 0.45f, 1}, gun{0.12f, 0.11f, 0.1f, 1};
  struct P { Vec3 at, size, euler; engine::Color c; int mesh; };
  // The parts stack up from the ground at y 0: legs 0.9 long centred at 0.45 end at 0.9, the torso
  // spans 0.94 to 1.56, the head 1.58 to 1.86, and the hat sits on top of that. Changing one
  // height leaves a gap or an overlap unless its neighbours follow.
  const std::vector<P> standing = {{{0, 1.25f, 0}, {0.46f, 0.62f, 0.28f}, {}, khaki, 0},
                                   {{0, 1.72f, 0}, {0.24f, 0.28f, 0.24f}, {}, skin, 3},
                                   {{0, 1.9f, 0}, {0.4f, 0.08f, 0.4f}, {}, hat, 1},
                                   {{-0.12f, 0.45f, 0}, {0.16f, 0.9f, 0.16f}, {}, dark, 1},
                                   {{0.12f, 0.45f, 0}, {0.16f, 0.9f, 0.16f}, {}, dark, 1},
                                   {{-0.3f, 1.2f, 0.1f}, {0.11f, 0.6f, 0.11f}, {-20, 0, 0}, khaki, 1},
                                   {{0.3f, 1.2f, 0.1f}, {0.11f, 0.6f, 0.11f}, {-20, 0, 0}, khaki, 1},
                                   {{0.2f, 1.3f, 0.3f}, {0.06f, 0.08f, 1.1f}, {-15, 0, 0}, gun, 1}};
  // The same body laid flat: 90 degrees about X turn the y lengths along z, while the hat and
  // rifle lie apart from him on the ground.
  const std::vector<P> lying = {{{0, 0.2f, 0.2f}, {0.46f, 0.62f, 0.26f}, {90, 0, 0}, khaki, 0},
                                {{0, 0.18f, 0.72f}, {0.26f, 0.28f, 0.26f}, {90, 0, 0}, skin, 3},
                                {{0.4f, 0.05f, 1.1f}, {0.4f, 0.08f, 0.4f}, {0, 0, 20}, hat, 1},
                                {{-0.12f, 0.12f, -0.45f}, {0.16f, 0.76f, 0.16f}, {90, 0, 0}, dark, 1},
                                {{0.12f, 0.12f, -0.45f}, {0.16f, 0.76f, 0.16f}, {90, 10, 0}, dark, 1},
                                {{0.9f, 0.05f, 0.1f}, {0.06f, 0.08f, 1.1f}, {0, 40, 0}, gun, 1}};
  for (const P& p : fallen ? lying : standing) {
    auto o = w.createObject("Part", root);
    o->setLocalPosition(p.at);
    o->setLocalScale(p.size);
    o->setLocalEulerAngles(p.euler);
    o->addComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, p.c)->customMesh = humanPartMesh(p.mesh);
  }
  return root;
}

// Falls back to the first look when no name matches, so null means just one thing: the list is
// empty. The pointer refers into `looks` and is valid only while that vector lives and does not
// change.
const CreatureLook* lookNamed(const std::vector<CreatureLook>& looks, const std::string& name) {
  for (const auto& l : looks)
    if (l.name == name) return &l;
  return looks.empty() ? nullptr : &looks.front();
}

Ref<GameObject> cutsceneCamera(World& w, const Ref<GameObject>& parent) {
  auto cam = w.createObject("CutsceneCamera", parent);
  cam->setTag("MainCamera");
  auto c = cam->addComponent<engine::Camera>();
  c->fieldOfView = 45.0f;
  c->farClip = 3000.0f;
  // Tagged as a main camera, it must stay off until its cutscene plays, or it would compete with
  // the gameplay camera.
  cam->setActive(false);
  return cam;
}

Ref<GameObject> spawnerWithPoints(World& w, const char* name, const std::vector<Vec3>& points) {
  auto object = w.createObject(name);
  auto spawner = object->addComponent<SharkSpawner>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto p = w.createObject("SpawnPoint" + std::to_string(i + 1), object);
    // Raises the point by kSpawnLift: one given at height 2 spawns at height 6, clear of the
    // ground under it.
    p->setPosition(points[i] + Vec3{0, kSpawnLift, 0});
    spawner->enemyPositions.push_back(p);
  }
  // Kept inactive until the mode starts, which also gives the builders time to fill in the
  // creature templates.
  object->setActive(false);
  return object;
}

void buildSurvival(World& w, GamePlay& gp, const GameplayData& data, const CreatureSet& creatures,
                   const PredatorModesHud& hud) {
  auto object = spawnerWithPoints(w, "SurvivalSpawner", data.survival.spawnPoints);
  auto spawner = object->getComponent<SharkSpawner>();
  for (const auto& look : creatures.survival) spawner->enemyPrefabs.push_back(creatureTemplate(w, look, "Enemy"));
  gp.survivalMode.spawner = object;

  const LandscapeSite site = landscapeSiteFor(data, ModeSelection::Survival, 0);
  auto root = w.createObject("SurvivalCutscene");
  root->setActive(false);  // shown by the controller when the mode's cutscene plays
  auto cutscene = root->addComponent<SurvivalCutscene>();
  // Added after the root was switched off, so the briefing stays visible now and is hidden only
  // when the cutscene is activated.
  root->addComponent<HideWhileActive>()->hidden = hud.briefingCanvas;
  cutscene->cutsceneCam = cutsceneCamera(w, root);
  const CreatureLook* stalker = lookNamed(creatures.survival, "Stalker");
  const CreatureLook* crusher = lookNamed(creatures.survival, "Crusher");
  auto shot = [&](const std::string& name) {
    auto s = w.createObject(name, root);
    s->setActive(false);
    return s;
  };
  // Because lookNamed falls back to the first look, this fails only when the survival list is
  // empty. The cutscene then has no shots, but its root is still handed to the controller.
  if (stalker && crusher) {
    // The arena's edge from the tower: they are out there.
    auto s1 = shot("Shot1");
    creatureModel(w, *stalker, s1, onGround(site, -14, 140), 190);
    creatureModel(w, *crusher, s1, onGround(site, 6, 152), 175);
    creatureModel(w, *stalker, s1, onGround(site, 24, 138), 160);
    // Eyes in the dark beyond them, one pair after another.
    auto eyes = s1->addComponent<SimpleCutsceneManager>();
    // Placed behind the models, which stand at z 138 to 152. The camera of this shot is at z 112
    // and looks towards z 145, so models and eyes are all ahead of it.
    const Vec3 glints[] = {onGround(site, -24, 160), onGround(site, 22, 158), onGround(site, -2, 170)};
    for (std::size_t i = 0; i < 3; ++i) {
      auto pair = w.createObject("Eyes" + std::to_string(i + 1), s1);
      pair->setPosition(glints[i] + Vec3{0, 2.2f, 0});
      pair->setEulerAngles({0, 180, 0});
      for (float side : {-0.55f, 0.55f}) {
        auto eye = w.createObject("Eye", pair);
        eye->setLocalPosition({side, 0, 0});
        eye->setLocalScale({0.6f, 0.32f, 0.3f});
        // Far brighter than the night's light, so that they glow.
        eye->addComponent<engine::MeshRenderer>(engine::PrimitiveKind::Sphere, engine::Color{22.0f, 15.0f, 2.0f, 1});
      }
      pair->setActive(false);
      // Three pairs at 0.8 add up to 2.4, just inside the 2.5 given to the shot; a fourth pair or
      // longer times would need a longer shot.
      eyes->scenes.push_back({pair, 0.8f});
    }
    cutscene->scenes.push_back(
        {s1, 2.5f, false, camPose(w, "Pose1", root, onGround(site, -6, 112) + Vec3{0, 3, 0}, onGround(site, 4, 145) + Vec3{0, 2, 0})});
    // Two of them, close, backing off into the dark.
    auto s2 = shot("Shot2");
    creatureModel(w, *stalker, s2, onGround(site, -2.5f, 70), 0);
    creatureModel(w, *stalker, s2, onGround(site, 3.0f, 73), 0);
    cutscene->scenes.push_back(
        {s2, 3.0f, false, camPose(w, "Pose2", root, onGround(site, 9, 82) + Vec3{0, 2.5f, 0}, onGround(site, 0, 71) + Vec3{0, 1.6f, 0})});
    // The tower the player holds.
    auto s3 = shot("Shot3");
    cutscene->scenes.push_back(
        {s3, 2.5f, false, camPose(w, "Pose3", root, onGround(site, 22, 34) + Vec3{0, 6, 0}, data.survival.start.position)});
  }
  gp.survivalMode.cutsceneManager = root;
}

void buildHunter(World& w, GamePlay& gp, const GameplayData& data, const CreatureSet& creatures,
                 const PredatorModesHud& hud) {
  auto object = spawnerWithPoints(w, "HunterSpawner", data.hunter.spawnPoints);
  auto spawner = object->getComponent<SharkSpawner>();
  // Hunted creatures graze and wander; they never turn on the hunter.
  spawner->AttackMode = false;
  for (const auto& kind : data.hunter.creatures) {
    const CreatureLook* look = lookNamed(creatures.hunter, kind.name);
    if (!look) continue;
    // The look is copied so that it can carry the name from the gameplay data, even where
    // lookNamed fell back to a look of another name. The shared creature set stays unchanged.
    CreatureLook named = *look;
    named.name = kind.name;
    auto t = creatureTemplate(w, named, "Hunt");
    // Across the field of view at first; after that they choose their own way.
    t->setRotation(engine::Quat::euler(0, 90, 0));
    spawner->enemyPrefabs.push_back(t);
  }
  // Sits on the spawner's own object, so it sweeps only while the spawner is active.
  auto ground = object->addComponent<HuntingGround>();
  ground->spawner = spawner;
  ground->centre = data.hunter.start.position;
  ground->radius = creatures.hunterRoamRadius;
  gp.hunterMode.spawner = object;

  if (hud.killCountPanel) {
    // Under the objective lanes, on a backing of its own.
    auto back = engine::ui::createPanel(w, "killCountBack", hud.killCountPanel, {96, 92, 240, 40},
                                        engine::Color{0.05f, 0.07f, 0.06f, 0.75f});
    back->raycastTarget = false;
    auto text = engine::ui::createText(w, "killCountText", back->gameObject(), {0, 0, 240, 40}, "Kills  0", 28);
    // The counter sits on the panel given by the HUD and replaces the starting text at its first
    // update with a controller present.
    hud.killCountPanel->addComponent<KillCounter>()->text = text;
  }

  const LandscapeSite site = landscapeSiteFor(data, ModeSelection::Hunter, 0);
  auto root = w.createObject("HunterCutscene");
  root->setActive(false);  // shown by the controller when the mode's cutscene plays
  auto cutscene = root->addComponent<HunterCutscene>();
  root->addComponent<HideWhileActive>()->hidden = hud.briefingCanvas;
  cutscene->cutsceneCam = cutsceneCamera(w, root);
  auto shot = [&](const std::string& name) {
    auto s = w.createObject(name, root);
    s->setActive(false);
    return s;
  };
  // A list that is not empty makes lookNamed return a look, which is what allows the results below
  // to be dereferenced unchecked. Names missing from the data still give the first look, so two
  // kinds may then share one model.
  if (creatures.hunter.size() >= 3) {
    const CreatureLook& raptor = *lookNamed(creatures.hunter, data.hunter.creatures.size() > 0 ? data.hunter.creatures[0].name : "");
    const CreatureLook& stego = *lookNamed(creatures.hunter, data.hunter.creatures.size() > 1 ? data.hunter.creatures[1].name : "");
    const CreatureLook& rex = *lookNamed(creatures.hunter, data.hunter.creatures.size() > 2 ? data.hunter.creatures[2].name : "");
    // The herd on the savanna.
    auto s1 = shot("Shot1");
    creatureModel(w, stego, s1, onGround(site, -12, 96), 100);
    creatureModel(w, stego, s1, onGround(site, -4, 102), 80);
    creatureModel(w, raptor, s1, onGround(site, 10, 92), 250);
    cutscene->scenes.push_back({s1, 2.5f, false, camPose(w, "Pose1", root, onGround(site, 0, 72) + Vec3{0, 6, 0}, onGround(site, -2, 97) + Vec3{0, 1.5f, 0})});
    // By the water: a poacher at the edge of the reeds, and a raptor that has seen him first. It
    // rushes, leaps, and where he stood lies his body.
    auto s2 = shot("Shot2");
    // The standing poacher and his body share this point, so the change from one to the other
    // happens on the spot.
    const Vec3 standsAt = onGround(site, 24, 84);
    auto hunterMan = poacher(w, "Hunter", s2, standsAt, 250, false);
    auto capsule = hunterMan->addComponent<engine::CapsuleCollider>();
    capsule->setRadius(0.45f);
    capsule->setHeight(1.9f);
    capsule->setCenter({0, 0.95f, 0});
    auto fallen = poacher(w, "HunterBody", s2, standsAt, 200, true);
    fallen->setActive(false);
    // Starts at x 24 - 17 = 7 on the same z as the poacher, which makes the run a straight line
    // along +X, the way the yaw of 90 turns the raptor. A longer kLeapRun moves the start back and
    // leaves the poacher where he is.
    const Vec3 from = onGround(site, 24 - kLeapRun, 84);
    auto leaper = creatureModel(w, raptor, s2, from, 90);
    auto rb = leaper->addComponent<engine::Rigidbody>();
    // Without gravity the body does not drop out of its run, and frozen rotation keeps contacts
    // from tipping it over.
    rb->setUseGravity(false);
    rb->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
    auto strike = leaper->addComponent<engine::SphereCollider>();
    strike->setRadius(1.1f);
    // As a trigger the sphere reports touching the poacher's capsule without pushing him away.
    strike->setIsTrigger(true);
    auto leap = leaper->addComponent<SharkJumpe>();
    leap->hunterBody = fallen;
    cutscene->scenes.push_back({s2, 4.5f, false, camPose(w, "Pose2", root, onGround(site, 17, 71) + Vec3{0, 2.2f, 0}, standsAt + Vec3{-3, 1.0f, 0})});
    // Know your quarry: each kind in turn, named under the picture.
    auto s3 = shot("Shot3");
    auto quarryCam = cutsceneCamera(w, s3);
    quarryCam->setName("QuarryCamera");
    quarryCam->getComponent<engine::Camera>()->depth = 1.0f;
    // cutsceneCamera returns it switched off. Turning it on here has no effect yet, since its
    // parent shot is inactive; it comes on together with the shot.
    quarryCam->setActive(true);
    auto canvas = engine::ui::createCanvas(w, "QuarryCanvas", 4);
    canvas->matchWidthOrHeight = 1.0f;  // scaled by the screen's height, like the HUD
    // Moved under the shot so that the caption appears and vanishes with it.
    canvas->gameObject()->setParent(s3, false);
    auto panel = engine::ui::createPanel(w, "QuarryMessage", canvas->gameObject(), {240, 590, 800, 64},
                                         engine::Color{0.04f, 0.05f, 0.04f, 0.8f});
    panel->raycastTarget = false;
    if (auto r = panel->gameObject()->getComponent<engine::UiRect>()) {
      // Centred 66 units above the bottom edge of any screen shape.
      r->anchorMin = r->anchorMax = {0.5f, 1.0f};
      r->pivot = {0, 0};
      // The same place as the layout box above, measured from the bottom centre: 240 - 640 = -400
      // and 590 - 720 = -130. With a height of 64 the lower edge ends at -66.
      r->anchoredPosition = {-400.0f, -130.0f};
      r->sizeDelta = {800.0f, 64.0f};
    }
    auto line = engine::ui::createText(w, "QuarryText", panel->gameObject(), {16, 0, 768, 64}, "", 26);
    line->alignment = engine::TextAlign::MiddleCenter;
    auto quarry = s3->addComponent<CutsceneManager>();
    quarry->cutsceneCamera = quarryCam;
    quarry->messagePanel = panel->gameObject();
    CutsceneManager::CutsceneLevel briefing;
    const struct { const CreatureLook* look; float x; const char* message; } kinds[] = {
        {&raptor, -26, "The raptor: quick and wary. It bolts at the first shot."},
        {&stego, 0, "The stego: slow and armoured. Go for its small head."},
        {&rex, 28, "The rex: the biggest prize. Keep your distance."}};
    for (const auto& k : kinds) {
      auto model = creatureModel(w, *k.look, s3, onGround(site, k.x, 70), 200);
      auto eye = w.createObject(std::string("QuarryPose") + k.look->name, s3);
      // The viewpoint is 9 units to the side of the model and 12 nearer in z, and rises with the
      // creature's size: a scale of 2 puts it 7 units above the ground, so large kinds are not
      // seen from below.
      eye->setPosition(onGround(site, k.x + 9, 58) + Vec3{0, 3.5f * k.look->scale, 0});
      briefing.cutscenes.push_back({model, eye, k.message, 2.0f});
    }
    // Moved, not copied, so the briefing must be complete by now; entries added to the local
    // afterwards would not reach the manager.
    quarry->cutsceneLevel.push_back(std::move(briefing));
    s3->addComponent<engine::Animator>(executeOnceController(6.0f));
    s3->addComponent<ExecuteOnEvent>()->manager = quarry;
    // The three kinds at 2.0 each fill this 6.0, which is also the length given to the cue's
    // animator state. Adding a kind means raising both.
    cutscene->scenes.push_back({s3, 6.0f, false, camPose(w, "Pose3", root, data.hunter.start.position + Vec3{-6, 8, -14}, onGround(site, 0, 80))});
  }
  gp.hunterMode.cutsceneManager = root;
}

}  // namespace

void buildPredatorModes(World& world, GamePlay& gp, const GameplayData& data, const PredatorModesHud& hud) {
  std::string error;
  const CreatureSet creatures = loadCreatureSet(world.paths().streamingAssets / "data", error);
  // A failed load is logged and building goes on with whatever the set holds, so both modes still
  // receive a spawner and a cutscene object, though these may be empty of creatures and shots.
  if (!error.empty()) world.log().error("GameplayScene: " + error);
  buildSurvival(world, gp, data, creatures, hud);
  buildHunter(world, gp, data, creatures, hud);
}

}  // namespace content
