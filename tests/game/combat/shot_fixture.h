#pragma once
// A small shooting range: a scorer, a character registry, a controller that never wakes (only its
// fields and calls are used), human bodies made of a torso and a head zone, and bullets made as
// the rifle makes them: copied from a template at a point, then turned to face the shot.

#include "engine/physics/physics.h"
#include "engine/ui/ui_builders.h"
#include "engine/ui/ui_system.h"
#include "game/characters/civilian_ai.h"
#include "game/characters/npc_pool_manager.h"
#include "game/combat/damage_manager.h"
#include "game/combat/hit_body.h"
#include "game/combat/score_manager.h"
#include "game/core/game_play.h"
#include "game/mission/objective_manager.h"
#include "game/mission/target_count_manager.h"
#include "game/player/as_bullet.h"
#include "game/player/as_bullet_cam.h"
#include "kit/kit_registry.h"
#include "support/world_fixture.h"

namespace shot_test {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

struct Body {
  Ref<GameObject> root;
  Ref<DamageManager> damage;
  Ref<Hit_Body> head;
  Ref<Hit_Body> torso;
};

class ShotRange : public testing_support::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    kit::KitRegistry::clear();
    engine::PhysicsWorld::of(w());
    scorer = w().createObject("ScoreManager")->addComponent<ScoreManager>();
    registry = w().createObject("NPCPoolManager")->addComponent<NPCPoolManager>();
    auto holder = w().createObject("GamePlay");
    holder->setActive(false);
    game = holder->addComponent<GamePlay>();
    GamePlay::instance = game;
    game->fpsCamera = w().createObject("FPSCamera");
    game->cfPanel = w().createObject("cfPanel");
    auto canvas = engine::ui::createCanvas(w(), "HUD")->gameObject();
    game->mainCanvas = canvas;
    game->uiContainer.gotScorePopUp = engine::ui::createText(w(), "gotScorePopUp", canvas, {0, 0, 300, 50}, "")->gameObject();
    game->uiContainer.gotScorePopUp->setActive(false);
    game->uiContainer.alarmUI = engine::ui::createText(w(), "alarmUI", canvas, {0, 60, 300, 50}, "")->gameObject();
    game->uiContainer.alarmUI->setActive(false);
    bulletTemplate = w().createTemplate("Bullet");
    bulletTemplate->setLocalScale({0.04f, 0.04f, 0.04f});
    AS_Bullet::Equip(w(), bulletTemplate);
    frames(1);
  }

  void TearDown() override {
    GamePlay::instance = nullptr;
    ScoreManager::instance = nullptr;
    NPCPoolManager::instance = nullptr;
    kit::KitRegistry::clear();
    WorldFixture::TearDown();
  }

  // A standing body whose head centre is at `head`; `tag` on the root as the game tags bodies.
  Body makeBody(const std::string& name, Vec3 head, const std::string& tag = "Enemy") {
    Body b;
    b.root = w().createObject(name);
    b.root->setTag(tag);
    b.root->setPosition(head - Vec3{0, 1.75f, 0});
    b.damage = b.root->addComponent<DamageManager>();
    auto torso = w().createObject("Torso", b.root);
    torso->setLocalPosition({0, 1.0f, 0});
    torso->setTag("Flesh");
    torso->addComponent<engine::BoxCollider>()->setSize({0.5f, 0.9f, 0.35f});
    b.torso = torso->addComponent<Hit_Body>();
    auto headPart = w().createObject("Head", b.root);
    headPart->setLocalPosition({0, 1.75f, 0});
    headPart->setTag("Flesh");
    headPart->addComponent<engine::SphereCollider>()->setRadius(0.15f);
    b.head = headPart->addComponent<Hit_Body>();
    b.head->hitPoint = "Head";
    return b;
  }

  // A bullet fired from `from` towards `at`, as the rifle fires one.
  Ref<AS_Bullet> fire(Vec3 from, Vec3 at) {
    auto copy = w().instantiate(bulletTemplate, from, engine::Quat::identity());
    copy->setForward(at - from);
    return copy->getComponent<AS_Bullet>();
  }

  // Frames until `done` holds or `limitSeconds` of scaled time pass; true when it held.
  template <class F>
  bool until(F done, double limitSeconds) {
    const double end = w().time().time + limitSeconds;
    while (w().time().time < end) {
      frames(1);
      if (done()) return true;
    }
    return false;
  }

  std::string popUpText() {
    auto text = game->uiContainer.gotScorePopUp->getComponent<engine::Text>();
    return game->uiContainer.gotScorePopUp->activeSelf() && text ? text->text() : std::string();
  }

  Ref<ScoreManager> scorer;
  Ref<NPCPoolManager> registry;
  Ref<GamePlay> game;
  Ref<GameObject> bulletTemplate;
};

}  // namespace shot_test
