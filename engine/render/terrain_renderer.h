#pragma once
// Draws a height field as ground, coloured by height and slope: low ground, high ground and bare
// rock on steep faces.

#include <cstdint>
#include <memory>

#include "engine/behaviour.h"
#include "engine/render/height_field.h"
#include "engine/render/mesh.h"

namespace engine {

class TerrainRenderer : public Behaviour {
 public:
  TerrainRenderer() = default;
  explicit TerrainRenderer(HeightField f) : field(std::move(f)) {}
  TerrainRenderer(const TerrainRenderer& other);

  HeightField field;
  Color lowColor{0.55f, 0.5f, 0.3f, 1.0f};
  Color highColor{0.4f, 0.45f, 0.25f, 1.0f};
  Color steepColor{0.45f, 0.42f, 0.4f, 1.0f};
  float lowHeight = 0.0f;    // units; at or below: lowColor
  float highHeight = 20.0f;  // units; at or above: highColor
  float steepDegrees = 35.0f;  // slopes steeper than this turn to steepColor over ~10 degrees
  bool visible = true;

  // Call after editing field or colours so the drawn mesh is rebuilt.
  void markChanged() { ++revision_; cached_.reset(); }
  std::uint64_t revision() const { return revision_; }
  // The mesh for the current field and colours, built on first use after a change.
  std::shared_ptr<const Mesh> mesh() const;

  void onEnable() override;
  void onDisable() override;

 private:
  std::uint64_t revision_ = 1;
  mutable std::shared_ptr<const Mesh> cached_;
};

// Shared vertices with smooth normals; colours per vertex.
Mesh buildTerrainMesh(const TerrainRenderer& terrain);

}  // namespace engine
