#pragma once
// The small world the character tests drive: the gameplay scene entered in one mode at time
// scale 1 with no gravity (bodies stay where they are put), and sturdy stand-in bodies that a
// character can find by tag and hurt without killing.

#include <string>

#include "engine/physics/physics.h"
#include "game/combat/damage_manager.h"
#include "game/core/gameplay_test_scene.h"

class CharacterWorld : public GameplayTest {
 protected:
  void enterWeightless(ModeSelection::ModeType mode) {
    enter(mode);
    w().time().timeScale = 1.0f;
    engine::PhysicsWorld::of(w()).setGravity({0, 0, 0});
  }

  // A half-unit sphere tagged `tag` with 5000 health.
  engine::Ref<DamageManager> body(const char* tag, engine::Vec3 at) {
    auto o = w().createObject(std::string(tag) + "Body");
    o->setTag(tag);
    o->setPosition(at);
    o->addComponent<engine::SphereCollider>()->setRadius(0.5f);
    auto d = o->addComponent<DamageManager>();
    d->maxHp = d->hp = 5000;
    return d;
  }
};
