/*
 * Registers the mesh name and shadow mode as fields, and the computed drawn state as read-only.
 */
#include "platform/render/mesh_renderer.h"

namespace fps {

void MeshRenderer::Describe(Builder<MeshRenderer>& type) {
    type.Field("mesh", &MeshRenderer::mesh)
        .Field("shadowCastingMode", &MeshRenderer::shadowCastingMode)
        .ReadOnly("isDrawn", &MeshRenderer::IsDrawn);
}

}  // namespace fps
