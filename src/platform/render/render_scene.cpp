/*
 * Gathers a frame's instances into batches, one for each pair of mesh and material, and counts the
 * work they make. Clear comes before a new frame is filled; BatchFor and ViewModelBatchFor then
 * find or add batches in two separate lists, the scene's and the held weapon's.
 */
#include "platform/render/render_scene.h"

#include <algorithm>

namespace fps {

namespace {

Batch& Find(std::vector<Batch>& batches, const MeshKey& mesh, Material material) {
    for (Batch& batch : batches) {
        if (batch.material == material && batch.mesh == mesh) return batch;
    }
    // Adding a batch may move the whole list, so a reference returned earlier for the same list
    // must not be used after this.
    Batch& batch = batches.emplace_back();
    batch.mesh = mesh;
    batch.material = material;
    return batch;
}

std::size_t NonEmpty(const std::vector<Batch>& batches) {
    std::size_t count = 0;
    for (const Batch& batch : batches)
        count += !batch.instances.empty();
    return count;
}

}  // namespace

void RenderScene::Clear() {
    hasCamera = false;
    // batches stay with their instance memory; an empty one costs no draw call
    for (Batch& batch : batches)
        batch.instances.clear();
    for (Batch& batch : viewModel)
        batch.instances.clear();
    // a triangle-mesh key points at a collider's arrays, which may be gone by the next frame
    std::erase_if(batches,
                  [](const Batch& batch) { return batch.mesh.kind == MeshKind::Triangles; });
    lines.clear();
    overlayLines.clear();
}

Batch& RenderScene::BatchFor(const MeshKey& mesh, Material material) {
    return Find(batches, mesh, material);
}

Batch& RenderScene::ViewModelBatchFor(const MeshKey& mesh, Material material) {
    return Find(viewModel, mesh, material);
}

std::size_t RenderScene::DrawCalls() const {
    if (!hasCamera) return 0;
    // Only the scene's lit batches count twice; the held weapon's do not. Three filled batches,
    // two of them lit, plus some lines make 1 + 3 + 2 + 1 = 7.
    const std::size_t shadows = std::count_if(batches.begin(), batches.end(), [](const Batch& b) {
        return b.material == Material::Lit && !b.instances.empty();
    });
    return 1 + NonEmpty(batches) + shadows + NonEmpty(viewModel) + !lines.empty() +
           !overlayLines.empty();
}

std::size_t RenderScene::InstanceCount() const {
    std::size_t count = 0;
    for (const Batch& batch : batches)
        count += batch.instances.size();
    for (const Batch& batch : viewModel)
        count += batch.instances.size();
    return count;
}

}  // namespace fps
