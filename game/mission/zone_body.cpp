#include "game/mission/zone_body.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"

namespace zones {

engine::GameObject& bodyOf(engine::Collider& collider) {
  if (auto rb = collider.attachedRigidbody()) return rb->go();
  engine::GameObject* o = &collider.go();
  for (engine::GameObject* at = o; at;) {
    if (at->tag() != "Flesh" && at->tag() != "Untagged") return *at;
    auto up = at->parent();
    at = up ? up.get() : nullptr;
  }
  return *o;
}

void makeZoneVolume(engine::GameObject& zone, engine::Vec3 size) {
  auto box = zone.addComponent<engine::BoxCollider>();
  box->setSize(size);
  box->setIsTrigger(true);
  auto body = zone.addComponent<engine::Rigidbody>();
  body->setIsKinematic(true);
  body->setUseGravity(false);
}

}  // namespace zones
