#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/render_scene.h"

namespace fps {

/// Draws a RenderScene with OpenGL 3.3 core: one instanced draw call a batch, lit by one sun
/// (with a shadow map) and a sky term with the occlusion baked into the vertices, surfaces
/// textured, fogged with distance, multisampled 4× where the driver is a graphics card's. Needs a
/// current GL 3.3 context from Init to the destructor; single-threaded.
class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the shaders and makes the buffers; false with the reason when the context
    /// cannot (then nothing else may be called but the destructor).
    bool Init(std::string& why);
    /// Clears to the sky and draws the scene into the current framebuffer, `width` by `height`
    /// pixels. Returns the draw calls made.
    std::size_t Draw(const RenderScene& scene, int width, int height);
    /// Reads back the framebuffer as rows of RGBA bytes, top row first.
    void ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;

private:
    struct GpuMesh {
        MeshKey key;
        std::size_t cornerCount = 0, triangleIndexCount = 0;  // tell a reused address apart
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
        std::uint64_t lastUsed = 0;
    };

    GpuMesh* MeshFor(const MeshKey& key);
    void DrawBatches(const std::vector<Batch>& batches, Material material);
    void DrawSky(const RenderView& view);
    void DrawLines(const std::vector<LineVertex>& lines);
    void Release(GpuMesh& mesh);
    void MakeSurfaceTextures();
    void MakeShadowMap();
    /// Binds the multisampled target the view is drawn into, made or remade for the size;
    /// false where the driver has none (the view then goes straight to the window).
    bool BindSampledTarget(int width, int height);
    void ReleaseSampledTarget();
    glm::mat4 SunViewProjection(const RenderView& view) const;
    void DrawShadows(const RenderScene& scene, const glm::mat4& sunViewProjection);

    unsigned litProgram_ = 0, lineProgram_ = 0, depthProgram_ = 0;
    unsigned surfaceTextures_ = 0;  // one layer a surface, with its mipmaps
    unsigned shadowTexture_ = 0, shadowFramebuffer_ = 0;
    bool shadows_ = false;
    unsigned sampledFramebuffer_ = 0, sampledColour_ = 0, sampledDepth_ = 0;
    int sampledWidth_ = 0, sampledHeight_ = 0;
    bool multisample_ = true;
    bool software_ = false;  // the driver renders on the CPU
    unsigned instanceBuffer_ = 0;
    unsigned lineVao_ = 0, lineBuffer_ = 0;
    std::vector<GpuMesh> meshes_;
    std::vector<float> staging_;
    std::uint64_t frame_ = 0;
    std::size_t drawCalls_ = 0;
    bool ready_ = false;
};

}  // namespace fps
