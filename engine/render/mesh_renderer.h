#pragma once
// Draws its object as a primitive or a custom mesh in one flat colour, lit by the sun and ambient.

#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/render/mesh.h"

namespace engine {

// Part of a piece of height-field ground, in the piece's object space: a footprint (x and z) and
// the lowest and highest height (y) its surface reaches over that footprint in the mesh and in
// every stand-in (skirts aside), and the lowest along each edge of the footprint (at the least x,
// the most x, the least z, the most z). A piece's parts tile its footprint.
struct GroundPart {
  Vec3 min, max;
  float edgeLow[4] = {0, 0, 0, 0};
};

class MeshRenderer : public Behaviour {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveKind kind, Color colour = Color::white()) : primitive(kind), color(colour) {}
  MeshRenderer(const MeshRenderer& other) = default;

  PrimitiveKind primitive = PrimitiveKind::Box;
  Color color = Color::white();
  // Hidden renderers stay attached and keep their settings; the object still collides and runs.
  bool visible = true;
  // Replaces the primitive when set. Shared between copies; give a new mesh rather than editing
  // one that is already drawn.
  std::shared_ptr<const Mesh> customMesh;
  // Coarser stand-ins for the custom mesh at a distance, in ascending unitsPerPixel. Primitives
  // need none: the front end draws them with few faces once they are a few pixels across.
  std::vector<MeshLod> lods;
  // Set on a piece of height-field ground: where its surface lies, so that the front end may draw
  // it coarser in fog where more ground rises behind it in view. Empty on anything else.
  std::vector<GroundPart> groundParts;

  const Mesh& mesh() const { return customMesh ? *customMesh : *primitiveMesh(primitive); }
  std::shared_ptr<const Mesh> meshPtr() const { return customMesh ? customMesh : primitiveMesh(primitive); }
  // The mesh without touching its owner count: valid while this renderer keeps it.
  const Mesh* meshAddress() const { return customMesh ? customMesh.get() : primitiveMesh(primitive).get(); }

  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
