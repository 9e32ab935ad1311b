#pragma once
// A triangle-mesh volume for static level geometry (buildings, rocks). Never simulated as a
// moving body: on a Rigidbody it follows its object like a kinematic volume.

#include <memory>

#include "engine/physics/collider.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  MeshCollider();
  MeshCollider(const MeshCollider& other);
  ~MeshCollider() override;

  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  // Shared with the renderer; kept alive while the collider uses it. Triangles are read from
  // `indices` (three per face); a mesh without triangles gives no volume.
  void setMesh(std::shared_ptr<const Mesh> mesh);

  bool isConcave() const override { return true; }
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;

 private:
  struct TriangleData;
  std::shared_ptr<const Mesh> mesh_;
  mutable std::shared_ptr<TriangleData> triangles_;  // built on first use, shared by copies
};

}  // namespace engine
