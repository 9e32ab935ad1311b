/*
 * Gives the player's rig what being shot needs and ties the pieces together. addPlayerHealth puts
 * a collider and a DamageManager on the rig's root, hands that manager the corpse template from
 * playerRagdoll, and builds the hidden markers that DamageIndicator refers to. The report takes
 * another path: writePlayer looks up a record kept on a world object outside the rig. Calling
 * addPlayerHealth twice on one rig would give it a second collider and damage model.
 */
#include "content/player_health.h"

#include <nlohmann/json.hpp>

#include "content/human_motion.h"
#include "engine/audio/audio_source.h"
#include "engine/camera.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/state_report.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builders.h"
#include "engine/ui/ui_rect.h"
#include "game/combat/damage_manager.h"
#include "game/player/damage_indicator.h"
#include "game/player/pain_fade.h"
#include "game/player/player_death.h"
#include "game/props/camera_look_at.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;

// Hides its object a while after it is shown (a hit-direction marker).
class HideAfter : public engine::Behaviour {
 public:
  float seconds = 1.5f;
  // Restarts the countdown whenever the marker is enabled, so one shown again gets its full time
  // rather than what was left of the last showing.
  void onEnable() override { left_ = seconds; }
  void update() override {
    left_ -= world().time().deltaTime;
    if (left_ <= 0.0f) go().setActive(false);
  }

 private:
  float left_ = 0.0f;
};

Ref<GameObject> playerRagdoll(engine::World& w) {
  auto root = w.createTemplate("PlayerRagdoll");
  auto body = w.createTemplate("Body", root);
  // The rifleman lies where he fell.
  const struct {
    // Position, size and turn are local to Body. The 90 degrees about X lay a part's y length
    // along z: a leg 0.76 long centred at z -0.45 reaches from -0.83 to -0.07.
    Vec3 at, size, euler;
    Color c;
    int mesh;
  } parts[] = {{{0, 0.2f, 0.2f}, {0.46f, 0.62f, 0.26f}, {90, 0, 0}, {0.3f, 0.32f, 0.26f, 1}, 0},
               {{0, 0.18f, 0.72f}, {0.28f, 0.28f, 0.28f}, {90, 0, 0}, {0.8f, 0.65f, 0.5f, 1}, 3},
               {{-0.12f, 0.12f, -0.45f}, {0.16f, 0.76f, 0.16f}, {90, 0, 0}, {0.22f, 0.24f, 0.2f, 1}, 1},
               {{0.12f, 0.12f, -0.45f}, {0.16f, 0.76f, 0.16f}, {90, 0, 0}, {0.22f, 0.24f, 0.2f, 1}, 1}};
  for (const auto& p : parts) {
    auto o = w.createTemplate("Part", body);
    o->setLocalPosition(p.at);
    o->setLocalScale(p.size);
    o->setLocalEulerAngles(p.euler);
    o->addComponent<engine::MeshRenderer>(engine::PrimitiveKind::Box, p.c)->customMesh = humanPartMesh(p.mesh);
  }
  // Hangs beside Body under the root, so moving Body does not carry the camera along; CameraLookAt
  // is given Body as its target instead.
  auto camera = w.createTemplate("DeathCamera", root);
  camera->setTag("MainCamera");
  camera->setLocalPosition({1.5f, 3.5f, -3.0f});
  auto cam = camera->addComponent<engine::Camera>();
  cam->fieldOfView = 55.0f;
  cam->farClip = 3000.0f;
  camera->addComponent<CameraLookAt>()->target = body;
  auto death = root->addComponent<PlayerDeath>();
  death->hunterRagdoll = body;
  death->deathCamera = camera;
  return root;
}

// Keeps the player's damage model readable for the report after his body is gone.
class PlayerHealthRecord : public engine::Behaviour {
 public:
  Ref<DamageManager> damage;
};

void writePlayer(engine::World& world, nlohmann::json& state) {
  auto record = world.findObjectOfType<PlayerHealthRecord>(true);
  if (!record || !record->damage.assigned()) return;
  const DamageManager& damage = *record->damage.get();
  nlohmann::json p;
  // Damage beyond the last point can leave hp negative, so -15 is reported as 0, while `dead`
  // reads the raw value and is also true at exactly 0.
  p["hp"] = std::max(0, damage.hp);
  p["dead"] = damage.hp <= 0;
  p["lastHitDirection"] = damage.lastHitDirection;
  state["player"] = std::move(p);
}

}  // namespace

void addPlayerHealth(engine::World& world, const PlayerRig& rig, const Ref<GameObject>& hud) {
  auto& root = *rig.root;
  // What soldiers search for and shoot at: the body below the eye, so the player's own rounds
  // leave it from above.
  auto capsule = root.addComponent<engine::CapsuleCollider>();
  capsule->setRadius(0.35f);
  // The centre is half the height, which puts the capsule's foot at the root's origin and its top
  // at 1.4; change the two together.
  capsule->setHeight(1.4f);
  capsule->setCenter({0, 0.7f, 0});
  if (!root.getComponent<engine::AudioSource>()) root.addComponent<engine::AudioSource>();
  auto damage = root.addComponent<DamageManager>();
  damage->IsPlayer = true;
  damage->hitsound = {"player_hurt"};
  damage->deadbody.push_back(playerRagdoll(world));
  damage->DeadBodyLifeTime = 30.0f;
  world.createObject("PlayerHealth")->addComponent<PlayerHealthRecord>()->damage = damage;

  if (rig.painImage) {
    rig.painImage->addComponent<PainFade>();
    if (auto image = rig.painImage->getComponent<engine::Image>()) {
      // A translucent red that must not show before the first hit. Only the image is disabled, not
      // its object, which PainFade shares.
      image->color = {0.75f, 0.0f, 0.0f, 0.45f};
      image->setEnabled(false);
    }
  }

  auto markers = engine::ui::createGroup(world, "DamageIndicator", hud);
  auto indicator = markers->addComponent<DamageIndicator>();
  // Laid out on 1280 x 720, each marker anchored to `edge` so that it keeps its place at any aspect.
  const struct {
    const char* name;
    engine::ui::Box box;
    engine::Vec2 edge;
    // Around the crosshair, clear of the aim-offset keys along the top and the side buttons.
  } spots[] = {{"frontHit", {590, 225, 100, 16}, {0.5f, 0.5f}}, {"backHit", {590, 479, 100, 16}, {0.5f, 0.5f}},
               {"rightHit", {767, 310, 16, 100}, {0.5f, 0.5f}}, {"leftHit", {497, 310, 16, 100}, {0.5f, 0.5f}}};
  Ref<GameObject> made[4];
  for (int i = 0; i < 4; ++i) {
    auto marker = engine::ui::createImage(world, spots[i].name, markers, spots[i].box, "", Color{0.9f, 0.1f, 0.05f, 0.85f});
    marker->raycastTarget = false;
    if (auto r = marker->getComponent<engine::UiRect>()) {
      const auto& b = spots[i].box;
      r->anchorMin = r->anchorMax = spots[i].edge;
      r->pivot = {0, 0};
      // Turns layout coordinates into an offset from the anchor: frontHit gives 590 - 640 = -50
      // and 225 - 360 = -135, so its width of 100 is centred on the screen.
      r->anchoredPosition = {b.x - spots[i].edge.x * 1280.0f, b.y - spots[i].edge.y * 720.0f};
      r->sizeDelta = {b.width, b.height};
    }
    marker->gameObject()->addComponent<HideAfter>();
    marker->gameObject()->setActive(false);
    made[i] = marker->gameObject();
  }
  // The indices follow the order of `spots`; reordering that table means reordering these
  // assignments.
  indicator->frontHit = made[0];
  indicator->backHit = made[1];
  indicator->rightHit = made[2];
  indicator->leftHit = made[3];
  engine::StateReport::add("player", writePlayer);
}

}  // namespace content
