/*
 * Draws a RenderScene with OpenGL: instanced batches through one lit shader, lines through a
 * second. Init must succeed, with a context current, before Draw is called. A frame goes through
 * sky, lit surfaces, lines, marks, glows, overlay lines and then the weapon in hand; each step
 * relies on the depth state left by the one before, so the order matters. Meshes are built on
 * first use and stay on the GPU until idle too long, while instance data is staged in memory and
 * uploaded for each batch into one shared buffer.
 */
#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

#include "platform/log/log.h"
#include "platform/render/primitive_mesh.h"

namespace fps {

namespace {

// meshes no frame has drawn for this long are freed (triangle meshes of unloaded scenes)
constexpr std::uint64_t kMeshIdleFrames = 300;

// The model matrix takes four attribute locations, 3 to 6, one per column, which is why the colour
// sits at 7; MeshFor sets up the same numbers. Normals go through the inverse transpose so that
// they stay perpendicular to surfaces under uneven scaling.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in float occlusion;
layout(location = 3) in mat4 model;
layout(location = 7) in vec4 color;
uniform mat4 viewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
out float vertexOcclusion;
out vec4 baseColor;
void main() {
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = transpose(inverse(mat3(model))) * normal;
    vertexOcclusion = occlusion;
    baseColor = color;
    gl_Position = viewProjection * world;
}
)";

// Ambient light is full on a surface facing up, 0.75 on a wall and 0.5 facing down. Full occlusion
// removes the ambient part but leaves 0.55 of the sun. Fog is squared to come in gently: with a
// range of 20 to 120, a point 70 away gives 0.5 and so a quarter fog. The sky reaches its pure
// colour where `up` is 0.4, about 24 degrees above the horizon, and is all fog colour below it.
// sunDirection is the way the light travels, hence the minus.
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
in float vertexOcclusion;
in vec4 baseColor;
uniform int material;  // 0 lit, 1 glow, 2 mark, 3 sky
uniform vec3 skyColor;
uniform vec3 eye;
uniform vec3 sunDirection;
uniform vec3 sunColor;
uniform vec3 ambient;
uniform vec3 fogColor;
uniform vec2 fogRange;
out vec4 fragment;
void main() {
    if (material == 3) {
        // the haze of the horizon fades into the sky's colour overhead
        float up = normalize(worldPosition - eye).y;
        fragment = vec4(mix(fogColor, skyColor, clamp(up * 2.5, 0.0, 1.0)), 1.0);
        return;
    }
    if (material != 0) {
        fragment = baseColor;
        return;
    }
    vec3 n = normalize(worldNormal);
    float sun = max(dot(n, -sunDirection), 0.0);
    // the sky lights surfaces that face up more than those that face down
    vec3 sky = ambient * (0.75 + 0.25 * n.y) * vertexOcclusion;
    vec3 lit = baseColor.rgb * (sky + sunColor * sun * (0.55 + 0.45 * vertexOcclusion));
    float fog = clamp((distance(worldPosition, eye) - fogRange.x) / (fogRange.y - fogRange.x),
                      0.0, 1.0);
    fragment = vec4(mix(lit, fogColor, fog * fog), baseColor.a);
}
)";

// Line ends are already in world space, so there is no model matrix; the two locations match the
// attributes Init sets on the line vertex array.
constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
uniform mat4 viewProjection;
out vec4 lineColor;
void main() {
    lineColor = color;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

constexpr const char* kLineFragment = R"(#version 330 core
in vec4 lineColor;
out vec4 fragment;
void main() { fragment = lineColor; }
)";

// whether a shader compiled or a program linked; the driver's log in `why` when not
template <class GetStatus, class GetLog>
bool Succeeded(GLuint object, GLenum status, GetStatus getStatus, GetLog getLog, const char* what,
               std::string& why) {
    // The status and log functions are parameters because OpenGL has separate ones for shaders and
    // programs. A log longer than the buffer is cut short, still with its terminator.
    GLint ok = 0;
    getStatus(object, status, &ok);
    if (ok) return true;
    char log[1024] = {};
    getLog(object, sizeof log, nullptr, log);
    why = std::string(what) + log;
    return false;
}

bool Compile(unsigned& program, const char* vertexSource, const char* fragmentSource,
             std::string& why) {
    // Zero is never the name of a real shader, so it can stand for failure here; the failed shader
    // is deleted before returning.
    auto stage = [&](GLenum type, const char* source) -> GLuint {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        if (Succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                      "a shader did not compile: ", why))
            return shader;
        glDeleteShader(shader);
        return 0;
    };
    GLuint vertex = stage(GL_VERTEX_SHADER, vertexSource);
    if (!vertex) return false;
    GLuint fragment = stage(GL_FRAGMENT_SHADER, fragmentSource);
    if (!fragment) {
        glDeleteShader(vertex);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it: it lives until the program is deleted, so the
    // program becomes the one thing to clean up.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return Succeeded(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog,
                     "the shaders did not link: ", why);
}

// Builds the vertices and indices in memory for MeshFor to upload. A capsule is made to the key's
// radius and height, while box, sphere and disc are unit shapes sized by each instance's matrix.
// Triangles needs both lists in the key to be set, since they are dereferenced.
MeshData Geometry(const MeshKey& key) {
    switch (key.kind) {
        case MeshKind::Box:
            return MakeUnitBox();
        case MeshKind::Sphere:
            return MakeUnitSphere();
        case MeshKind::Capsule:
            return MakeCapsule(key.radius, key.height);
        case MeshKind::Disc:
            return MakeUnitDisc();
        case MeshKind::Triangles: {
            std::size_t skipped = 0;
            MeshData mesh = MakeTriangleMesh(*key.corners, *key.triangles, skipped);
            if (skipped > 0)
                Log::Error("a triangle mesh names corners it does not have: {} triangles left out",
                           skipped);
            return mesh;
        }
    }
    // Reached only for a kind outside the cases; MeshFor takes the empty result as nothing to
    // draw.
    return {};
}

glm::mat4 ViewProjection(const RenderView& view, int width, int height) {
    // A window of no height would divide by zero, so it counts as square.
    const float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
    // the engine's axes are left-handed (z ahead), so the projection is too
    const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(view.verticalFov), aspect,
                                                       view.nearPlane, view.farPlane);
    // The inverse of the camera's placement: move the eye to the origin first, then undo its
    // rotation. With the eye at (0, 0, 5) and no rotation, a point at (0, 0, 8) lands 3 ahead.
    const glm::mat4 toView = glm::mat4_cast(glm::inverse(view.rotation)) *
                             glm::translate(glm::mat4(1.0f), -view.position);
    return projection * toView;
}

}  // namespace

// Makes OpenGL calls, so the context Init used must still be current when the renderer is
// destroyed.
GlRenderer::~GlRenderer() {
    if (!ready_) return;
    for (GpuMesh& mesh : meshes_)
        Release(mesh);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &lineBuffer_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteProgram(litProgram_);
    glDeleteProgram(lineProgram_);
}

bool GlRenderer::Init(std::string& why) {
    // The version comes as ten times the major number plus the minor, so 33 is 3.3, and 21 would
    // be reported as 2.1.
    if (epoxy_gl_version() < 33) {
        why = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
              std::to_string(epoxy_gl_version() % 10) + " is older than 3.3";
        return false;
    }
    if (!Compile(litProgram_, kLitVertex, kLitFragment, why)) return false;
    if (!Compile(lineProgram_, kLineVertex, kLineFragment, why)) return false;
    // Must exist before the first MeshFor call, which ties every mesh's vertex array to this
    // buffer.
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineBuffer_);
    glBindVertexArray(lineVao_);
    // An attribute pointer remembers the buffer bound when it is set, so the bind comes first.
    // DrawLines can later refill the same buffer without setting the layout again.
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

// Frees only the GPU objects; the entry stays in meshes_ until the caller drops it.
void GlRenderer::Release(GpuMesh& mesh) {
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
    glDeleteVertexArrays(1, &mesh.vao);
}

// Finds the GPU mesh for a key or builds it, marking it as used in this frame so that the sweep at
// the end of Draw spares it. Null means the geometry has no triangles, and callers skip the draw.
// Use the pointer at once: later calls may add to meshes_.
GlRenderer::GpuMesh* GlRenderer::MeshFor(const MeshKey& key) {
    const std::size_t corners = key.corners ? key.corners->size() : 0;
    const std::size_t triangles = key.triangles ? key.triangles->size() : 0;
    // The list sizes are compared beside the key, so a corner or triangle list that has grown or
    // shrunk gets a mesh of its own.
    for (GpuMesh& mesh : meshes_) {
        if (mesh.key == key && mesh.cornerCount == corners &&
            mesh.triangleIndexCount == triangles) {
            mesh.lastUsed = frame_;
            return &mesh;
        }
    }
    const MeshData data = Geometry(key);
    if (data.indices.empty()) return nullptr;
    GpuMesh& mesh = meshes_.emplace_back();
    mesh.key = key;
    mesh.cornerCount = corners;
    mesh.triangleIndexCount = triangles;
    mesh.indexCount = static_cast<int>(data.indices.size());
    mesh.lastUsed = frame_;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, occlusion)));
    // The index buffer binding is stored in the bound vertex array, so it has to be made before
    // that array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(std::uint32_t),
                 data.indices.data(), GL_STATIC_DRAW);
    // the per-instance attributes come from the shared instance buffer
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // An instance is 20 floats, 80 bytes: the matrix columns at byte offsets 0, 16, 32 and 48,
    // then the colour at 64. DrawBatches and DrawSky must fill staging_ in this same order.
    constexpr GLsizei stride = sizeof(float) * 20;
    for (int column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(3 + column);
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(sizeof(float) * 4 * column));
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        glVertexAttribDivisor(3 + column, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(sizeof(float) * 16));
    glVertexAttribDivisor(7, 1);
    glBindVertexArray(0);
    return &mesh;
}

// Draws the batches of one material, one draw call each. The lit program must already be in use,
// as the uniform goes to the current program, and the enum's values must match the numbers the
// fragment shader tests.
void GlRenderer::DrawBatches(const std::vector<Batch>& batches, Material material) {
    glUniform1i(glGetUniformLocation(litProgram_, "material"), static_cast<int>(material));
    for (const Batch& batch : batches) {
        if (batch.material != material || batch.instances.empty()) continue;
        GpuMesh* mesh = MeshFor(batch.mesh);
        if (!mesh) continue;
        // Packs the batch as the vertex array expects it: three instances make 60 floats, 240
        // bytes. The vector is reused so that its memory is kept between batches.
        staging_.clear();
        for (const Instance& instance : batch.instances) {
            const float* m = glm::value_ptr(instance.model);
            staging_.insert(staging_.end(), m, m + 16);
            staging_.insert(staging_.end(), {instance.color.r, instance.color.g, instance.color.b,
                                             instance.color.a});
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Giving the buffer new contents whole lets draws already issued keep the data they were
        // given.
        glBufferData(GL_ARRAY_BUFFER, staging_.size() * sizeof(float), staging_.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(mesh->vao);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
        ++drawCalls_;
    }
}

// Goes first, with the lit program in use, and leaves depth writes off so that the box cannot hide
// the scene; Draw turns them on again right after.
void GlRenderer::DrawSky(const RenderView& view) {
    // a box round the eye, inside the far plane, behind everything else
    GpuMesh* box = MeshFor(MeshKey{MeshKind::Box});
    if (!box) return;
    const float side = view.farPlane;
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), view.position), Vec3(side));
    const float* m = glm::value_ptr(model);
    staging_.assign(m, m + 16);
    // Fills the colour slot of the instance layout; the sky branch of the shader does not read it.
    staging_.insert(staging_.end(), {1, 1, 1, 1});
    glUniform1i(glGetUniformLocation(litProgram_, "material"), 3);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, staging_.size() * sizeof(float), staging_.data(), GL_STREAM_DRAW);
    glBindVertexArray(box->vao);
    glDepthMask(GL_FALSE);
    glDrawElementsInstanced(GL_TRIANGLES, box->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    ++drawCalls_;
}

// Takes two vertices per line, and needs the line program in use with its matrix set.
void GlRenderer::DrawLines(const std::vector<LineVertex>& lines) {
    if (lines.empty()) return;
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glBufferData(GL_ARRAY_BUFFER, lines.size() * sizeof(LineVertex), lines.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size()));
    ++drawCalls_;
}

// Returns the number of draw calls made, zero for a screen without a camera. Clearing depth needs
// depth writes on, so every path out of here leaves them on for the next frame.
std::size_t GlRenderer::Draw(const RenderScene& scene, int width, int height) {
    ++frame_;
    drawCalls_ = 0;
    const RenderView& view = scene.view;
    glViewport(0, 0, width, height);
    // screens without a camera are menus: a dark backdrop rather than an empty sky
    const Color clear = scene.hasCamera ? view.sky : view.backdrop;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!scene.hasCamera) return 0;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // the content's winding is not promised; draw both sides
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const glm::mat4 viewProjection = ViewProjection(view, width, height);
    // Uniforms belong to the program in use, so it is selected first. The eye and sun are
    // parameters because the weapon pass gives them in view space; the line shader has only the
    // matrix, hence the early return.
    auto setCommon = [&](unsigned program, const glm::mat4& matrix, Vec3 eye, Vec3 sun) {
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "viewProjection"), 1, GL_FALSE,
                           glm::value_ptr(matrix));
        if (program != litProgram_) return;
        glUniform3fv(glGetUniformLocation(program, "eye"), 1, glm::value_ptr(eye));
        glUniform3fv(glGetUniformLocation(program, "sunDirection"), 1, glm::value_ptr(sun));
        glUniform3f(glGetUniformLocation(program, "sunColor"), view.sunColor.r, view.sunColor.g,
                    view.sunColor.b);
        glUniform3f(glGetUniformLocation(program, "ambient"), view.ambient.r, view.ambient.g,
                    view.ambient.b);
        glUniform3f(glGetUniformLocation(program, "fogColor"), view.fog.r, view.fog.g, view.fog.b);
        glUniform2f(glGetUniformLocation(program, "fogRange"), view.fogStart, view.fogEnd);
        glUniform3f(glGetUniformLocation(program, "skyColor"), view.sky.r, view.sky.g, view.sky.b);
    };

    setCommon(litProgram_, viewProjection, view.position, view.sunDirection);
    DrawSky(view);
    glDepthMask(GL_TRUE);
    DrawBatches(scene.batches, Material::Lit);
    glUseProgram(lineProgram_);
    setCommon(lineProgram_, viewProjection, view.position, view.sunDirection);
    DrawLines(scene.lines);
    // marks and glows lie over what is drawn and must not hide each other
    glDepthMask(GL_FALSE);
    // Pulls marks slightly towards the eye in depth, so that one lying flat on a surface wins over
    // it instead of flickering.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    setCommon(litProgram_, viewProjection, view.position, view.sunDirection);
    DrawBatches(scene.batches, Material::Mark);
    glDisable(GL_POLYGON_OFFSET_FILL);
    DrawBatches(scene.batches, Material::Glow);
    // With the depth test off these lines show through walls; it comes back on for the weapon.
    if (!scene.overlayLines.empty()) {
        glDisable(GL_DEPTH_TEST);
        setCommon(lineProgram_, viewProjection, view.position, view.sunDirection);
        DrawLines(scene.overlayLines);
        glEnable(GL_DEPTH_TEST);
    }
    // Has to come before the clear below, because glClear leaves the depth buffer untouched while
    // depth writes are off.
    glDepthMask(GL_TRUE);

    // the weapon in hand: its own depth, seen from the eye with the light turned into view space
    glClear(GL_DEPTH_BUFFER_BIT);
    const float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
    const glm::mat4 handProjection =
        glm::perspectiveLH_NO(glm::radians(view.handFov), aspect, 0.01f, 10.0f);
    // The projection stands alone as the matrix, so the weapon's instances are expected in view
    // space, with the eye at the origin.
    setCommon(litProgram_, handProjection, Vec3(0.0f),
              glm::inverse(view.rotation) * view.sunDirection);
    // Keeps fog off the weapon: it is cut at 10 units, far short of where this range starts. It
    // must follow setCommon, which writes the scene's own range.
    glUniform2f(glGetUniformLocation(litProgram_, "fogRange"), 1000.0f, 2000.0f);
    DrawBatches(scene.viewModel, Material::Lit);
    glDepthMask(GL_FALSE);
    DrawBatches(scene.viewModel, Material::Glow);
    glDepthMask(GL_TRUE);

    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    // Runs after all drawing, when meshes used in this frame carry its number. One last drawn in
    // frame 100 is freed at the end of frame 400. Frames without a camera return before this sweep
    // but still count towards the idle time.
    std::erase_if(meshes_, [&](GpuMesh& mesh) {
        if (frame_ - mesh.lastUsed < kMeshIdleFrames) return false;
        Release(mesh);
        return true;
    });
    return drawCalls_;
}

// Reads from the framebuffer bound for reading and gives rows top down, four bytes a pixel.
void GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Rows come without padding, so each is exactly width * 4 bytes, as the swap below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL's rows run bottom up
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Stopping at half the height swaps each pair once: of five rows, 0 goes with 4 and 1 with 3,
    // and the middle one stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
                         rgba.begin() + (height - 1 - y) * row);
}

}  // namespace fps
