#pragma once
// The triangles a navigation mesh is built from: the walkable and blocking static surfaces of a
// scene, in world units. Filled by hand (tests, tools) or collected from a scene's static colliders.

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace engine {

class World;
struct Mesh;
struct HeightField;

// Position, rotation and per-axis scale of a shape placed in the world.
struct NavTransform {
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::one();
  Vec3 apply(Vec3 local) const { return position + rotation * engine::scale(scale, local); }
};

struct NavGeometry {
  std::vector<Vec3> vertices;           // world units
  std::vector<std::uint32_t> indices;   // three per triangle, clockwise seen from the side it faces

  bool empty() const { return indices.empty(); }
  std::size_t triangleCount() const { return indices.size() / 3; }
  // Axis-aligned bounds of every vertex; both zero when empty.
  void bounds(Vec3& min, Vec3& max) const;

  // A triangle facing the side from which a, b, c run clockwise (upward for ground seen from above).
  void addTriangle(Vec3 a, Vec3 b, Vec3 c);
  // A flat rectangle facing up, centred on `center`; sizes along X and Z in units.
  void addGround(Vec3 center, float sizeX, float sizeZ);
  // A solid box: `size` is the full extent along its own axes before rotation.
  void addBox(Vec3 center, Vec3 size, Quat rotation = Quat::identity());
  // A mesh in its object space, placed by `at`. Mirroring scales keep the faces facing outwards.
  void addMesh(const Mesh& mesh, const NavTransform& at);
  void addMesh(const std::vector<Vec3>& positions, const std::vector<std::uint32_t>& indices,
               const NavTransform& at);
  // A height field whose grid corner (0, 0) sits at `at`'s origin; its cells become ground.
  void addHeightField(const HeightField& field, const NavTransform& at);
  void append(const NavGeometry& other);

  // The static geometry of the scene: colliders of active objects that are not triggers and have
  // no rigid body that the simulation moves (boxes, meshes, height fields, spheres and capsules).
  static NavGeometry fromWorld(const World& world);
};

}  // namespace engine
