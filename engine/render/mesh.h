#pragma once
// Triangle meshes made in code: the primitives every scene is built from and custom shapes.
// Plain data; the front end uploads a mesh once and keeps it while someone holds the pointer.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace engine {

struct Mesh {
  std::vector<Vec3> positions;  // object space, units
  std::vector<Vec3> normals;    // unit length, one per position
  std::vector<Color> colors;    // optional, one per position; multiplied with the renderer's colour
  std::vector<std::uint32_t> indices;  // triangles, three per face, clockwise seen from outside

  std::size_t triangleCount() const { return indices.size() / 3; }
  // Replaces the normals by area-weighted vertex normals of the triangles.
  void computeNormals();
};

// Sizes follow what scene builders assume when they scale an object:
//   Box       1 x 1 x 1, centred
//   Sphere    diameter 1, centred
//   Cylinder  diameter 1, height 2 along Y, centred
//   Capsule   diameter 1, height 2 along Y (hemispherical ends), centred
//   Plane     10 x 10 on XZ facing +Y, centred
//   Cone      base diameter 1 at y = 0, apex at y = 1
enum class PrimitiveKind { Box, Sphere, Cylinder, Capsule, Plane, Cone };

// Built once per kind and shared; never changes.
std::shared_ptr<const Mesh> primitiveMesh(PrimitiveKind kind);
// The same shapes with few faces, for objects a few pixels across.
std::shared_ptr<const Mesh> coarsePrimitiveMesh(PrimitiveKind kind);

// A coarser stand-in for a mesh seen from afar: drawn instead once one pixel spans at least
// `unitsPerPixel` world units at the mesh's nearest point (so a narrower view, as through a scope,
// brings the fine mesh back). [Limit: > 0]
struct MeshLod {
  float unitsPerPixel = 1.0f;
  std::shared_ptr<const Mesh> mesh;
};
const char* primitiveName(PrimitiveKind kind);

}  // namespace engine
