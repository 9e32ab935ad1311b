#include "content/player_vitals.h"

#include "engine/camera.h"
#include "engine/physics/physics.h"
#include "game/combat/damage_manager.h"
#include "game/core/game_play.h"

namespace content {
namespace {

// Left where the player fell: a low camera looking up at the sky, and the end of the mission.
class PlayerFallen : public engine::Behaviour {
 public:
  PlayerFallen() = default;
  PlayerFallen(const PlayerFallen&) = default;
  void start() override { invoke(&PlayerFallen::GameOver, 3.0f); }
  void GameOver() {
    if (auto gp = GamePlay::instance) gp->ModeGameOver();
  }
};

engine::Ref<engine::GameObject> remainsTemplate(engine::World& world) {
  static const char* kName = "PlayerRemains";
  for (const auto& o : world.objects())
    if (o->isTemplate() && o->name() == kName && !o->destroyed()) return engine::Ref<engine::GameObject>(o);
  auto root = world.createTemplate(kName);
  root->addComponent<PlayerFallen>();
  auto eye = world.createTemplate("DeathCamera", root);
  eye->setTag("MainCamera");
  eye->setLocalPosition({0, 0.4f, 0});
  eye->setLocalEulerAngles({-60, 0, 25});
  eye->addComponent<engine::Camera>()->farClip = 3000.0f;
  return root;
}

}  // namespace

void ensurePlayerVitals(engine::World& world, const engine::Ref<engine::GameObject>& rig) {
  if (!rig || rig->getComponent<DamageManager>()) return;
  auto damage = rig->addComponent<DamageManager>();
  damage->IsPlayer = true;
  damage->maxHp = damage->hp = 100;
  damage->hitsound = {"player_hit_thud"};
  damage->deadbody.push_back(remainsTemplate(world));
  // The ragdoll's stay: the fallen view lasts until the scene is left.
  damage->DeadBodyLifeTime = 3600.0f;
  if (!rig->getComponent<engine::Collider>()) {
    auto capsule = rig->addComponent<engine::CapsuleCollider>();
    capsule->setRadius(0.35f);
    capsule->setHeight(1.8f);
    capsule->setCenter({0, 0.9f, 0});
  }
}

}  // namespace content
