#include "content/landscape_batch.h"

#include <cmath>

namespace content {

using engine::Vec3;

void LandscapeBatch::add(engine::PrimitiveKind kind, Vec3 position, Vec3 scale, engine::Color colour, Vec3 rotation) {
  const engine::Mesh& source = *engine::primitiveMesh(kind);
  const engine::Quat turn = engine::Quat::euler(rotation);
  const std::pair<int, int> cell{static_cast<int>(std::floor(position.x / cellSize_)),
                                 static_cast<int>(std::floor(position.z / cellSize_))};
  engine::Mesh& m = cells_[cell];
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  // A negative scale would flip the winding; the scenery never mirrors, so sizes are taken as given.
  for (std::size_t i = 0; i < source.positions.size(); ++i) {
    Vec3 p = source.positions[i];
    m.positions.push_back(position + turn * Vec3{p.x * scale.x, p.y * scale.y, p.z * scale.z});
    Vec3 n = i < source.normals.size() ? source.normals[i] : Vec3::up();
    // Normals go through the inverse scale so that squashed spheres still light as their shape.
    m.normals.push_back((turn * Vec3{n.x / scale.x, n.y / scale.y, n.z / scale.z}).normalized());
    engine::Color c = i < source.colors.size() ? source.colors[i] : engine::Color::white();
    m.colors.push_back({c.r * colour.r, c.g * colour.g, c.b * colour.b, c.a * colour.a});
  }
  for (std::uint32_t index : source.indices) m.indices.push_back(base + index);
  ++parts_;
}

std::vector<std::shared_ptr<const engine::Mesh>> LandscapeBatch::take() {
  std::vector<std::shared_ptr<const engine::Mesh>> meshes;
  meshes.reserve(cells_.size());
  for (auto& [cell, mesh] : cells_) meshes.push_back(std::make_shared<const engine::Mesh>(std::move(mesh)));
  cells_.clear();
  parts_ = 0;
  return meshes;
}

}  // namespace content
