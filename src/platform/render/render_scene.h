#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/render/surface_textures.h"

namespace fps {

/// Which shape a batch draws. Boxes, spheres and discs are unit shapes scaled by the instance;
/// capsules differ in their proportions and triangle meshes in their corners, so those carry
/// their own parameters in the key.
enum class MeshKind : std::uint8_t { Box, Sphere, Capsule, Disc, Triangles };

struct MeshKey {
    MeshKind kind = MeshKind::Box;
    float radius = 0;  ///< capsule, metres
    float height = 0;  ///< capsule end to end, metres
    /// Triangle meshes: the collider's own arrays (owned by the collider, read while building
    /// the frame) and its version, so a changed mesh is uploaded again.
    const std::vector<Vec3>* corners = nullptr;
    const std::vector<int>* triangles = nullptr;
    std::uint32_t version = 0;

    friend bool operator==(const MeshKey&, const MeshKey&) = default;
};

/// How a batch is shaded: lit by the sun and the sky with fog; glowing (flashes, tracers:
/// full colour, no light, blended); or a mark laid on a surface (shadows, impact marks:
/// blended, no depth writes).
enum class Material : std::uint8_t { Lit, Glow, Mark };

struct Instance {
    glm::mat4 model{1.0f};
    Color color;
    Surface surface = Surface::Plain;  ///< lit instances: the texture over their colour
};

/// Every instance of one mesh in one material: one draw call.
struct Batch {
    MeshKey mesh;
    Material material = Material::Lit;
    std::vector<Instance> instances;
};

struct LineVertex {
    Vec3 position{0.0f};
    Color color;
};

/// Where the frame is seen from and the light it is seen in.
struct RenderView {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    float verticalFov = 60;  ///< degrees
    float handFov = 60;      ///< degrees, the weapon in hand's view: zooming does not swell the gun
    float nearPlane = 0.05f, farPlane = 400;                          ///< metres
    Vec3 sunDirection = glm::normalize(Vec3{-0.35f, -1.0f, -0.45f});  ///< the way the light travels
    Color sunColor{1.0f, 0.96f, 0.88f, 1};
    Color ambient{0.42f, 0.45f, 0.5f, 1};
    Color sky{0.52f, 0.68f, 0.86f, 1};
    Color fog{0.62f, 0.7f, 0.78f, 1};
    Color backdrop{0.09f, 0.11f, 0.16f, 1};  ///< behind screens that have no camera
    float fogStart = 25, fogEnd = 160;       ///< metres from the eye
};

/// A frame of the 3D view as data: built from the scene without a display (so it can be
/// checked and measured), then handed to the renderer.
struct RenderScene {
    RenderView view;
    bool hasCamera = false;  ///< false in scenes without a camera rig: only the UI is drawn
    std::vector<Batch> batches;
    std::vector<LineVertex> lines;         ///< pairs, depth-tested: floor grid, tracers
    std::vector<LineVertex> overlayLines;  ///< pairs drawn over everything: the debug drawing
    /// The first-person weapon: drawn after the scene over a cleared depth, so it never sinks
    /// into a wall; in view space (x right, y up, z ahead), so it moves with the camera.
    std::vector<Batch> viewModel;

    /// Empties the lists but keeps their memory, so a steady scene allocates nothing per frame.
    void Clear();
    /// The batch for a mesh and material, made on first use.
    Batch& BatchFor(const MeshKey& mesh, Material material);
    Batch& ViewModelBatchFor(const MeshKey& mesh, Material material);
    /// Draw calls the renderer will make for the 3D view: the sky, one a non-empty batch and
    /// one more for each lit one (its shadow), one for the lines and one for the overlay lines
    /// when there are any; none without a camera.
    std::size_t DrawCalls() const;
    std::size_t InstanceCount() const;
};

}  // namespace fps
