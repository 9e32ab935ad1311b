/*
 * Keeps the world's set of enabled mesh renderers in step with this behaviour's state.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/world.h"

namespace engine {

void MeshRenderer::onEnable() { world().enabled<MeshRenderer>().add(*this); }
void MeshRenderer::onDisable() { world().enabled<MeshRenderer>().remove(*this); }

}  // namespace engine
