// Collecting a scene's static colliders as navigation geometry. Kept apart from the geometry
// helpers so that only this file depends on the physics module.
#include "engine/nav/nav_geometry.h"

#include "engine/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/height_field.h"
#include "engine/world.h"

namespace engine {

namespace {

// Spheres and capsules are left out on purpose: they are bodies, limbs, pick-ups and bullets,
// which walk or fly about rather than shape the ground.
bool shapesTheLevel(const Collider& c) {
  if (!c.isActiveAndEnabled() || c.isTrigger() || c.isBodyLike()) return false;
  const Ref<Rigidbody> body = c.attachedRigidbody();
  return !body || body->isKinematic();
}

}  // namespace

NavGeometry NavGeometry::fromWorld(const World& world) {
  NavGeometry out;
  for (const Ref<Collider>& c : world.findObjectsOfType<Collider>()) {
    if (!shapesTheLevel(*c)) continue;
    const GameObject& o = c->go();
    const NavTransform at{o.position(), o.rotation(), o.lossyScale()};
    if (const auto* box = dynamic_cast<const BoxCollider*>(c.get())) {
      NavGeometry local;
      local.addBox(c->center(), box->size());
      out.addMesh(local.vertices, local.indices, at);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(c.get())) {
      if (!mesh->mesh()) continue;
      NavGeometry local;
      local.addMesh(*mesh->mesh(), {c->center(), Quat::identity(), Vec3::one()});
      out.addMesh(local.vertices, local.indices, at);
    } else if (const auto* terrain = dynamic_cast<const TerrainCollider*>(c.get())) {
      if (!terrain->heightField()) continue;
      NavGeometry local;
      local.addHeightField(*terrain->heightField(), {c->center(), Quat::identity(), Vec3::one()});
      out.addMesh(local.vertices, local.indices, at);
    }
  }
  return out;
}

}  // namespace engine
