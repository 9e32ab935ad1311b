#include "content/predator_modes.h"

#include <cmath>

#include "content/creatures.h"
#include "content/landscape.h"
#include "engine/camera.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builders.h"
#include "game/characters/shark_ai.h"
#include "game/characters/shark_spawner.h"
#include "game/core/game_play.h"
#include "game/cutscenes/hunter_cutscene.h"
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

// Mirrors the controller's Hunter kill count onto the HUD.
class KillCounter : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  void update() override {
    auto gp = GamePlay::instance;
    if (!gp || !text || gp->EnemyCount == shown_) return;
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
  engine::Ref<SharkSpawner> spawner;
  Vec3 centre;
  float radius = 260.0f;  // units, on the ground plane
  void update() override {
    const double now = world().time().time;
    if (now < nextCheck_ || !spawner) return;
    nextCheck_ = now + 1.0;
    spawner->spawnedPositions.forEach([&](const Ref<GameObject>& o) {
      if (!o || !o->activeInHierarchy()) return;
      const Vec3 p = o->position();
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
  void onDisable() override {
    if (hidden) hidden->setActive(true);
  }
};

Ref<GameObject> camPose(World& w, const std::string& name, const Ref<GameObject>& parent, Vec3 at, Vec3 lookAt) {
  auto pose = w.createObject(name, parent);
  pose->setPosition(at);
  pose->lookAt(lookAt);
  return pose;
}

Vec3 onGround(const LandscapeSite& site, float x, float z) { return {x, landscapeGroundHeight(site, x, z), z}; }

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
  cam->setActive(false);
  return cam;
}

Ref<GameObject> spawnerWithPoints(World& w, const char* name, const std::vector<Vec3>& points) {
  auto object = w.createObject(name);
  auto spawner = object->addComponent<SharkSpawner>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto p = w.createObject("SpawnPoint" + std::to_string(i + 1), object);
    p->setPosition(points[i] + Vec3{0, kSpawnLift, 0});
    spawner->enemyPositions.push_back(p);
  }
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
  root->addComponent<HideWhileActive>()->hidden = hud.briefingCanvas;
  cutscene->cutsceneCam = cutsceneCamera(w, root);
  const CreatureLook* stalker = lookNamed(creatures.survival, "Stalker");
  const CreatureLook* crusher = lookNamed(creatures.survival, "Crusher");
  auto shot = [&](const std::string& name) {
    auto s = w.createObject(name, root);
    s->setActive(false);
    return s;
  };
  if (stalker && crusher) {
    // The arena's edge from the tower: they are out there.
    auto s1 = shot("Shot1");
    creatureModel(w, *stalker, s1, onGround(site, -14, 140), 190);
    creatureModel(w, *crusher, s1, onGround(site, 6, 152), 175);
    creatureModel(w, *stalker, s1, onGround(site, 24, 138), 160);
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
    CreatureLook named = *look;
    named.name = kind.name;
    auto t = creatureTemplate(w, named, "Hunt");
    // Across the field of view at first; after that they choose their own way.
    t->setRotation(engine::Quat::euler(0, 90, 0));
    spawner->enemyPrefabs.push_back(t);
  }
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
    // The one to respect.
    auto s2 = shot("Shot2");
    creatureModel(w, rex, s2, onGround(site, 14, 80), 210);
    cutscene->scenes.push_back({s2, 2.5f, false, camPose(w, "Pose2", root, onGround(site, 4, 68) + Vec3{0, 3, 0}, onGround(site, 14, 80) + Vec3{0, 4.5f, 0})});
    // The hunter's rock.
    auto s3 = shot("Shot3");
    creatureModel(w, raptor, s3, onGround(site, -30, 60), 90);
    cutscene->scenes.push_back({s3, 3.0f, false, camPose(w, "Pose3", root, data.hunter.start.position + Vec3{-6, 8, -14}, onGround(site, 0, 80))});
  }
  gp.hunterMode.cutsceneManager = root;
}

}  // namespace

void buildPredatorModes(World& world, GamePlay& gp, const GameplayData& data, const PredatorModesHud& hud) {
  std::string error;
  const CreatureSet creatures = loadCreatureSet(world.paths().streamingAssets / "data", error);
  if (!error.empty()) world.log().error("GameplayScene: " + error);
  buildSurvival(world, gp, data, creatures, hud);
  buildHunter(world, gp, data, creatures, hud);
}

}  // namespace content
