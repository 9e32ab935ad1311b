/*
 * Turns a triangle mesh into a Bullet collision shape without copying its vertices or indices.
 * setMesh drops the cached triangle view; makeShape builds it when needed, then puts a new tree
 * and a scaled shape over it. That shape shares ownership of what it points at, so it can outlive
 * a mesh change.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/physics/physics_internal.h"

namespace engine {

// Bullet reads the mesh's own arrays in place; this keeps the mesh alive as long as any shape
// built from it.
struct MeshCollider::TriangleData {
  std::shared_ptr<const Mesh> mesh;
  btTriangleIndexVertexArray array;
};

namespace {
// The unscaled shape; scaled copies share its tree.
struct MeshShape final : btScaledBvhTriangleMeshShape {
  // The Bullet base is initialised first, so it reads base.get() before base is moved from.
  MeshShape(std::shared_ptr<btBvhTriangleMeshShape> base, std::shared_ptr<void> data, Vec3 s)
      : btScaledBvhTriangleMeshShape(base.get(), toBt(s)), base_(std::move(base)), data_(std::move(data)) {}
  std::shared_ptr<btBvhTriangleMeshShape> base_;
  std::shared_ptr<void> data_;
};
}  // namespace

MeshCollider::MeshCollider() = default;
// A copy made before the first makeShape gets a null triangles_ and builds its own.
MeshCollider::MeshCollider(const MeshCollider& other) : Collider(other), mesh_(other.mesh_), triangles_(other.triangles_) {}
MeshCollider::~MeshCollider() = default;

void MeshCollider::setMesh(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  // Cleared before shapeChanged(), so a shape made from then on can't use the old arrays.
  triangles_.reset();
  shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vec3 s) const {
  if (!mesh_ || mesh_->triangleCount() == 0 || mesh_->positions.empty()) return nullptr;
  static_assert(sizeof(Vec3) == 3 * sizeof(float));
  if (!triangles_) {
    auto data = std::make_shared<TriangleData>();
    data->mesh = mesh_;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh_->triangleCount());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh_->indices.data());
    // Strides are in bytes: three 4-byte indices make 12 per triangle.
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(mesh_->positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh_->positions.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->array.addIndexedMesh(part, PHY_INTEGER);
    triangles_ = std::move(data);
  }
  // The flags ask for quantized boxes and for the tree to be built now.
  auto base = std::make_shared<btBvhTriangleMeshShape>(&triangles_->array, true, true);
  return std::make_unique<MeshShape>(std::move(base), triangles_, s);
}

}  // namespace engine
