#pragma once
// Draws its object as a primitive or a custom mesh in one flat colour, lit by the sun and ambient.

#include <memory>
#include <vector>

#include "engine/behaviour.h"
#include "engine/render/mesh.h"

namespace engine {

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

  const Mesh& mesh() const { return customMesh ? *customMesh : *primitiveMesh(primitive); }
  std::shared_ptr<const Mesh> meshPtr() const { return customMesh ? customMesh : primitiveMesh(primitive); }
  // The mesh without touching its owner count: valid while this renderer keeps it.
  const Mesh* meshAddress() const { return customMesh ? customMesh.get() : primitiveMesh(primitive).get(); }

  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
