/*
 * Turns a RenderScene into OpenGL calls: shader sources and their compilation first, then a cache
 * of uploaded meshes, the textures and offscreen targets, and the passes that make up a frame.
 * Init must succeed before Draw, since the meshes' vertex arrays refer to the instance buffer it
 * makes. Draw then runs a fixed order: the sun's depth map, sky, lit shapes, lines, marks, glows,
 * overlay lines, the weapon in hand, and last the resolve into the window. Triangle passes go
 * through MeshFor, which builds geometry the first time a key is seen, while staging_ and the one
 * instance buffer are refilled before each instanced draw. Depth writes, blending and the current
 * program carry over from pass to pass, so moving a pass means checking the state it inherits.
 */
#include "platform/window/gl_renderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/log/log.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/surface_textures.h"

namespace fps {

namespace {

// meshes no frame has drawn for this long are freed (triangle meshes of unloaded scenes)
constexpr std::uint64_t kMeshIdleFrames = 300;

// 16 + 4 + 1 floats, 84 bytes an instance. DrawBatches and DrawSky write this layout and MeshFor
// describes it to GL, so the three change together.
constexpr int kInstanceFloats = 21;   // the model matrix, the colour, the surface
// The map spans twice kShadowReach, so 96 m over 2048 texels is about 4.7 cm a texel; a longer
// reach without a larger map makes coarser shadows.
constexpr int kShadowMapSize = 2048;  // texels a side
constexpr float kShadowReach = 48;    // metres from the shadowed area's centre to its edge
constexpr float kShadowAhead = 24;    // metres ahead of the eye the area is centred
// The sun's far plane lies at twice this distance, which puts the shadowed centre about midway in
// the depth range, with room for casters on the sun's side.
constexpr float kSunDistance = 120;   // metres back along the light the sun's view starts
constexpr int kSamples = 4;           // multisampling of the 3D view

// Locations 0 to 2 are per vertex and 3 to 8 per instance; the mat4 takes four of them, 3 to 6.
// The inverse transpose keeps normals perpendicular to their faces under uneven scaling. The
// surface arrives as a float and is rounded before 1 is taken off: 0 becomes layer -1, which means
// untextured, and 1 becomes layer 0.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in float occlusion;
layout(location = 3) in mat4 model;
layout(location = 7) in vec4 color;
layout(location = 8) in float surface;
uniform mat4 viewProjection;
uniform mat4 sunViewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
out float vertexOcclusion;
out vec4 baseColor;
out vec4 sunPosition;
flat out int surfaceLayer;
void main() {
    vec4 world = model * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = transpose(inverse(mat3(model))) * normal;
    vertexOcclusion = occlusion;
    baseColor = color;
    sunPosition = sunViewProjection * world;
    surfaceLayer = int(surface + 0.5) - 1;
    gl_Position = viewProjection * world;
}
)";

// Shades by `material`: sky and flat colours return early, the rest gets texture, sun, sky light
// and fog. A point outside the shadow map counts as sunlit, so shadows simply end at its edge. The
// four taps sit 0.75 texel off centre on both axes. Fog is squared to start gently: with a range
// of 10 to 50, a point 30 m away gives 0.5 and so a quarter fog. surfaceScale is a vec3 indexed by
// layer, so a fourth surface needs a wider uniform as well as a new layer.
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
in float vertexOcclusion;
in vec4 baseColor;
in vec4 sunPosition;
flat in int surfaceLayer;
uniform int material;  // 0 lit, 1 glow, 2 mark, 3 sky
uniform vec3 skyColor;
uniform vec3 eye;
uniform vec3 sunDirection;
uniform vec3 sunColor;
uniform vec3 ambient;
uniform vec3 fogColor;
uniform vec2 fogRange;
uniform int shadowed;  // 1: the sun's shadow map is bound
uniform sampler2DArray surfaces;
uniform vec3 surfaceScale;  // copies of each surface's texture a metre
uniform sampler2DShadow sunShadow;
out vec4 fragment;

// 1 in the sun, 0 in shadow: four filtered taps of the sun's depth map
float Sunlit(vec3 n) {
    if (shadowed == 0) return 1.0;
    vec3 p = sunPosition.xyz / sunPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // surfaces turned from the sun need a larger bias against their own shadow
    float bias = 0.0015 + 0.003 * (1.0 - abs(dot(n, sunDirection)));
    vec2 texel = 1.0 / vec2(textureSize(sunShadow, 0));
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 offset = (vec2(i % 2, i / 2) - 0.5) * 1.5 * texel;
        lit += texture(sunShadow, vec3(p.xy + offset, p.z - bias));
    }
    return lit * 0.25;
}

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
    vec3 albedo = baseColor.rgb;
    if (surfaceLayer >= 0) {
        // the texture laid on along the face's own plane, in world metres
        vec3 a = abs(n);
        vec2 uv = a.y >= a.x && a.y >= a.z ? worldPosition.xz
                  : a.x >= a.z             ? worldPosition.zy
                                           : worldPosition.xy;
        float scale = surfaceScale[surfaceLayer];
        albedo *= texture(surfaces, vec3(uv * scale, float(surfaceLayer))).rgb * 1.25;
    }
    float sun = max(dot(n, -sunDirection), 0.0) * Sunlit(n);
    // the sky lights surfaces that face up more than those that face down
    vec3 sky = ambient * (0.75 + 0.25 * n.y) * vertexOcclusion;
    vec3 lit = albedo * (sky + sunColor * sun * (0.55 + 0.45 * vertexOcclusion));
    float fog = clamp((distance(worldPosition, eye) - fogRange.x) / (fogRange.y - fogRange.x),
                      0.0, 1.0);
    fragment = vec4(mix(lit, fogColor, fog * fog), baseColor.a);
}
)";

// the sun's view of lit shapes: depth only
constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 3) in mat4 model;
uniform mat4 viewProjection;
void main() { gl_Position = viewProjection * model * vec4(position, 1.0); }
)";

// The body is empty because the rasteriser writes the depth itself and the shadow framebuffer has
// no colour to fill.
constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Line ends are already in world space, so there is no model matrix, and the attribute locations
// are those of lineVao_, not of the meshes.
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

// Alpha passes through unchanged, for the blending Draw has switched on.
constexpr const char* kLineFragment = R"(#version 330 core
in vec4 lineColor;
out vec4 fragment;
void main() { fragment = lineColor; }
)";

// whether a shader compiled or a program linked; the driver's log in `why` when not
template <class GetStatus, class GetLog>
bool Succeeded(GLuint object, GLenum status, GetStatus getStatus, GetLog getLog, const char* what,
               std::string& why) {
    // GL's status and log getters have the same signatures for shaders and programs, so the caller
    // passes in the pair that fits the object. A log longer than the buffer is cut short but still
    // ends in a null, and `why` is left alone on success.
    GLint ok = 0;
    getStatus(object, status, &ok);
    if (ok) return true;
    char log[1024] = {};
    getLog(object, sizeof log, nullptr, log);
    why = std::string(what) + log;
    return false;
}

// Builds one program from two sources. `program` is assigned after both stages have compiled, so a
// failed stage leaves it as it was.
bool Compile(unsigned& program, const char* vertexSource, const char* fragmentSource,
             std::string& why) {
    auto stage = [&](GLenum type, const char* source) -> GLuint {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        if (Succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog,
                      "a shader did not compile: ", why))
            return shader;
        // The log has been copied into `why` by now, so the shader can go; 0 is never a valid
        // shader name and serves as the failure value.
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
    // Deleting an attached shader just marks it: GL keeps it until the program that holds it is
    // deleted, so no shader names need to be remembered.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return Succeeded(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog,
                     "the shaders did not link: ", why);
}

// Builds the vertices and indices for a key on the CPU. The Triangles kind reads through
// key.corners and key.triangles, so both must point at live data when the mesh is first built.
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
            // A faulty mesh is still drawn with the triangles that remain; the count goes to the
            // log.
            if (skipped > 0)
                Log::Error("a triangle mesh names corners it does not have: {} triangles left out",
                           skipped);
            return mesh;
        }
    }
    // A kind outside the switch yields no indices, which MeshFor reports as a null mesh.
    return {};
}

// Maps world space to clip space with depth from -1 to 1, OpenGL's default range. A height of 0,
// as a minimised window can have, would divide by zero, so the aspect falls back to 1.
glm::mat4 ViewProjection(const RenderView& view, int width, int height) {
    const float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
    // the engine's axes are left-handed (z ahead), so the projection is too
    const glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(view.verticalFov), aspect,
                                                       view.nearPlane, view.farPlane);
    // The inverse of the eye's own placement: the world is first moved so the eye is at the
    // origin, then turned back by the eye's rotation. The other order would swing the world about
    // the wrong point.
    const glm::mat4 toView = glm::mat4_cast(glm::inverse(view.rotation)) *
                             glm::translate(glm::mat4(1.0f), -view.position);
    return projection * toView;
}

}  // namespace

// Without a completed Init there may be no usable context, so no GL call is made. Otherwise the
// context must still be current here.
GlRenderer::~GlRenderer() {
    if (!ready_) return;
    for (GpuMesh& mesh : meshes_)
        Release(mesh);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &lineBuffer_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteProgram(litProgram_);
    glDeleteProgram(lineProgram_);
    glDeleteProgram(depthProgram_);
    glDeleteTextures(1, &surfaceTextures_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    // Works as well when no multisampled target was ever made, since GL ignores the name 0 in
    // delete calls.
    ReleaseSampledTarget();
}

bool GlRenderer::Init(std::string& why) {
    // epoxy packs the version as ten times the major number plus the minor, so 3.3 is 33 and the
    // message splits 21 into "2.1".
    if (epoxy_gl_version() < 33) {
        why = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
              std::to_string(epoxy_gl_version() % 10) + " is older than 3.3";
        return false;
    }
    if (!Compile(litProgram_, kLitVertex, kLitFragment, why)) return false;
    if (!Compile(lineProgram_, kLineVertex, kLineFragment, why)) return false;
    if (!Compile(depthProgram_, kDepthVertex, kDepthFragment, why)) return false;
    // a renderer on the CPU (Mesa's llvmpipe) takes two to three times as long a frame
    // multisampled: it draws the view plain, and says so
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Has to be known before MakeSurfaceTextures, which reads software_ to decide on anisotropic
    // filtering. glGetString can return null, hence the test before the searches.
    software_ =
        renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    if (software_) {
        multisample_ = false;
        Log::Info("software OpenGL ({}): no multisampling or anisotropic filtering", renderer);
    }
    MakeSurfaceTextures();
    // A driver that fails here does not fail Init: shadows_ stays false and the scene is drawn
    // fully sunlit.
    MakeShadowMap();
    // Must exist before the first MeshFor, which records this buffer's name in each mesh's vertex
    // array.
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineBuffer_);
    // glVertexAttribPointer stores the buffer bound at that moment in the current vertex array, so
    // both are bound before the attributes are described. DrawLines later replaces the buffer's
    // contents without describing them again.
    glBindVertexArray(lineVao_);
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

// Frees the GL objects but leaves their names in the struct, so the entry must be dropped straight
// afterwards, as the sweep in Draw and the destructor do.
void GlRenderer::Release(GpuMesh& mesh) {
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
    glDeleteVertexArrays(1, &mesh.vao);
}

// Finds the uploaded mesh for a key or builds and uploads it; null when there is nothing to draw.
// The pointer leads into meshes_, so it holds just until the next call that adds a mesh or until
// the sweep at the end of Draw.
GlRenderer::GpuMesh* GlRenderer::MeshFor(const MeshKey& key) {
    const std::size_t corners = key.corners ? key.corners->size() : 0;
    const std::size_t triangles = key.triangles ? key.triangles->size() : 0;
    for (GpuMesh& mesh : meshes_) {
        // The key alone is not enough for triangle meshes: a new array can land at the address of
        // a freed one, and the counts then differ in most cases. Data edited in place with the
        // same counts keeps the old upload.
        if (mesh.key == key && mesh.cornerCount == corners &&
            mesh.triangleIndexCount == triangles) {
            // Stamped by the shadow pass too, so a mesh counts as used if either pass asks for it.
            mesh.lastUsed = frame_;
            return &mesh;
        }
    }
    const MeshData data = Geometry(key);
    // Leaves before an entry is added, so an empty mesh never takes GL objects or a place in the
    // cache.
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
    // Unlike the array buffer, the index buffer's binding is part of the vertex array, so this has
    // to happen while mesh.vao is bound; drawing then needs the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(std::uint32_t),
                 data.indices.data(), GL_STATIC_DRAW);
    // the per-instance attributes come from the shared instance buffer
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    constexpr GLsizei stride = sizeof(float) * kInstanceFloats;
    // An attribute holds at most four floats, so the matrix goes in as four columns: column 2 is
    // location 5 at byte 32. A divisor of 1 moves on once an instance instead of once a vertex.
    for (int column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(3 + column);
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(sizeof(float) * 4 * column));
        glVertexAttribDivisor(3 + column, 1);
    }
    glEnableVertexAttribArray(7);
    // The colour follows the 16 floats of the matrix, at byte 64, and the surface follows the
    // colour, at byte 80.
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(sizeof(float) * 16));
    glVertexAttribDivisor(7, 1);
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(sizeof(float) * 20));
    glVertexAttribDivisor(8, 1);
    // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
    return &mesh;
}

// Draws the batches of one material with whatever program the caller has made current, one
// instanced call for each batch that has instances and a mesh. Both the shadow pass and the colour
// passes use it.
void GlRenderer::DrawBatches(const std::vector<Batch>& batches, Material material) {
    // The depth program has no `material` uniform, and glUniform acts on the current program, so
    // the value is set just when the lit program is in use.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (static_cast<unsigned>(program) == litProgram_)
        glUniform1i(glGetUniformLocation(litProgram_, "material"), static_cast<int>(material));
    for (const Batch& batch : batches) {
        if (batch.material != material || batch.instances.empty()) continue;
        // Comes before the bindings below because uploading a new mesh changes the bound vertex
        // array and array buffer.
        GpuMesh* mesh = MeshFor(batch.mesh);
        if (!mesh) continue;
        staging_.clear();
        for (const Instance& instance : batch.instances) {
            // glm stores matrices column by column in 16 adjacent floats, the order the four
            // column attributes expect.
            const float* m = glm::value_ptr(instance.model);
            staging_.insert(staging_.end(), m, m + 16);
            staging_.insert(staging_.end(),
                            {instance.color.r, instance.color.g, instance.color.b, instance.color.a,
                             static_cast<float>(instance.surface)});
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Every batch reuses the same buffer. Respecifying its whole store lets draws already
        // issued keep their data, and the attribute setup in each vertex array stays valid because
        // the buffer's name does not change.
        glBufferData(GL_ARRAY_BUFFER, staging_.size() * sizeof(float), staging_.data(),
                     GL_STREAM_DRAW);
        glBindVertexArray(mesh->vao);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
        ++drawCalls_;
    }
}

// Expects the lit program to be current with its common uniforms set, and leaves depth writes off
// for the caller to turn back on.
void GlRenderer::DrawSky(const RenderView& view) {
    // a box round the eye, inside the far plane, behind everything else
    GpuMesh* box = MeshFor(MeshKey{MeshKind::Box});
    if (!box) return;
    const float side = view.farPlane;
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), view.position), Vec3(side));
    const float* m = glm::value_ptr(model);
    staging_.assign(m, m + 16);
    // White and surface 0 fill out the 21 floats; the shader's sky branch reads neither.
    staging_.insert(staging_.end(), {1, 1, 1, 1, 0});
    // The sky is a branch of the lit shader chosen here directly; DrawBatches sets the uniform
    // again for what follows.
    glUniform1i(glGetUniformLocation(litProgram_, "material"), 3);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, staging_.size() * sizeof(float), staging_.data(), GL_STREAM_DRAW);
    glBindVertexArray(box->vao);
    // With no depth written, whatever is drawn next covers the sky however far away it is.
    glDepthMask(GL_FALSE);
    glDrawElementsInstanced(GL_TRIANGLES, box->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    ++drawCalls_;
}

// Each pair of vertices is one segment. The caller chooses the program and the depth state, which
// is how the same code serves scene lines and overlay lines.
void GlRenderer::DrawLines(const std::vector<LineVertex>& lines) {
    if (lines.empty()) return;
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glBufferData(GL_ARRAY_BUFFER, lines.size() * sizeof(LineVertex), lines.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size()));
    ++drawCalls_;
}

// Makes one array texture so that shapes with different surfaces can share a draw call. Layer n
// holds the surface of value n + 1, the same shift the vertex shader undoes.
void GlRenderer::MakeSurfaceTextures() {
    glGenTextures(1, &surfaceTextures_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaceTextures_);
    // A null pointer allocates storage for all the layers; the loop then fills them one at a time.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kSurfaceTextureSize, kSurfaceTextureSize,
                 kSurfaceLayers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int layer = 0; layer < kSurfaceLayers; ++layer) {
        const std::vector<std::uint8_t> pixels =
            MakeSurfaceTexture(static_cast<Surface>(layer + 1));
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, kSurfaceTextureSize,
                        kSurfaceTextureSize, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // far floors fade to the tiles' mean instead of shimmering
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Texture coordinates are world positions in metres times a scale, so they run far outside 0
    // to 1 and have to wrap.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // sharper floors at a glancing angle, where a graphics card filters them; a software
    // renderer would spend most of its frame on it
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") && !software_)
        glTexParameterf(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_ANISOTROPY_EXT, 8);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

// Makes the depth texture that DrawShadows renders into and the lit shader samples, and finds out
// whether the driver accepts it as a render target.
void GlRenderer::MakeShadowMap() {
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    // Together with the compare mode below, linear filtering blends the results of neighbouring
    // depth tests, not the depths, which softens the shadows' edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // sampler2DShadow needs a compare mode for defined results. With LEQUAL a lookup gives 1 where
    // the point is no farther from the sun than the stored depth, that is, where it is lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment; in OpenGL 3.3 a draw or read buffer that names a missing one
    // makes the framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    shadows_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!shadows_) Log::Info("no sun shadows: the driver cannot render into a depth texture");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The names and the size go back to 0, so calling this again does no harm and BindSampledTarget
// sees that it has to build a target.
void GlRenderer::ReleaseSampledTarget() {
    glDeleteFramebuffers(1, &sampledFramebuffer_);
    glDeleteRenderbuffers(1, &sampledColour_);
    glDeleteRenderbuffers(1, &sampledDepth_);
    sampledFramebuffer_ = sampledColour_ = sampledDepth_ = 0;
    sampledWidth_ = sampledHeight_ = 0;
}

bool GlRenderer::BindSampledTarget(int width, int height) {
    // Once cleared, this flag stays so: a driver that failed is not asked again every frame.
    if (!multisample_) return false;
    // The usual path: the target is kept between frames and rebuilt just when the window's size
    // changes.
    if (sampledFramebuffer_ && width == sampledWidth_ && height == sampledHeight_) {
        glBindFramebuffer(GL_FRAMEBUFFER, sampledFramebuffer_);
        return true;
    }
    ReleaseSampledTarget();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Takes the smaller of the wish and the driver's limit: a limit of 8 gives 4 samples, a limit
    // of 2 gives 2. Below 2 there is nothing to resolve.
    const int samples = std::min(kSamples, static_cast<int>(most));
    if (samples < 2) {
        multisample_ = false;
        return false;
    }
    glGenFramebuffers(1, &sampledFramebuffer_);
    glGenRenderbuffers(1, &sampledColour_);
    glGenRenderbuffers(1, &sampledDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sampledColour_);
    // Colour and depth must have the same number of samples, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sampledDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sampledFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              sampledColour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sampledDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Info("no multisampling: the driver cannot render into a multisampled target");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ReleaseSampledTarget();
        multisample_ = false;
        return false;
    }
    // Recorded after the completeness check, so a stored size stands for a target that works.
    sampledWidth_ = width;
    sampledHeight_ = height;
    return true;
}

// The sun is treated as a distant light, so its view is a box rather than a cone: 96 m by 96 m
// across, 1 to 240 m deep.
glm::mat4 GlRenderer::SunViewProjection(const RenderView& view) const {
    // the area the shadows cover: round the ground ahead of the eye
    const Vec3 ahead = view.rotation * math::kForward;
    // Only the heading counts, so looking up or down does not shift the shadowed area. When the
    // eye looks straight up or down there is no heading to normalise, and z stands in for it.
    Vec3 flat{ahead.x, 0, ahead.z};
    flat = glm::length(flat) > 1e-3f ? glm::normalize(flat) : Vec3{0, 0, 1};
    const Vec3 centre = view.position + flat * kShadowAhead;
    const Vec3 sun = glm::normalize(view.sunDirection);
    // The up vector must not run along the view direction, or the look-at matrix breaks down; a
    // nearly vertical sun uses z instead.
    const Vec3 up = std::abs(sun.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    glm::mat4 look = glm::lookAtLH(centre - sun * kSunDistance, centre, up);
    // whole texels only: the shadows' edges stay put as the eye moves
    const float texel = 2 * kShadowReach / kShadowMapSize;
    const glm::vec4 origin = look * glm::vec4(centre, 1);
    look =
        glm::translate(glm::mat4(1.0f), Vec3{std::round(origin.x / texel) * texel - origin.x,
                                             std::round(origin.y / texel) * texel - origin.y, 0}) *
        look;
    return glm::orthoLH_NO(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 1.0f,
                           kSunDistance * 2) *
           look;
}

// Renders the Lit batches as the sun sees them; marks, glows, lines and the weapon in hand cast no
// shadow. It leaves its framebuffer, viewport and program bound, and Draw sets its own afterwards.
void GlRenderer::DrawShadows(const RenderScene& scene, const glm::mat4& sunViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    // glClear obeys the depth mask, so depth writes have to be on at this point; Draw turns them
    // back on before it ends.
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(glGetUniformLocation(depthProgram_, "viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(sunViewProjection));
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the sun, more on steep slopes, so lit faces do
    // not shadow themselves. It adds to the bias in the lit shader, so tune the two together.
    glPolygonOffset(1.5f, 3);
    DrawBatches(scene.batches, Material::Lit);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws one frame and returns the draw calls made, shadow pass included. Depth writes are on when
// it starts and when it ends.
std::size_t GlRenderer::Draw(const RenderScene& scene, int width, int height) {
    // Advanced before any mesh is looked up, since MeshFor stamps meshes with this number.
    ++frame_;
    drawCalls_ = 0;
    const RenderView& view = scene.view;
    // screens without a camera are menus: a dark backdrop rather than an empty sky
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    const Color clear = scene.hasCamera ? view.sky : view.backdrop;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Menu frames return before the sweep of idle meshes but still advance frame_. After a long
    // menu the next scene stamps the meshes it draws first, so the sweep then frees just the
    // others.
    if (!scene.hasCamera) return 0;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // the content's winding is not promised; draw both sides
    glDisable(GL_BLEND);
    const glm::mat4 sunViewProjection = SunViewProjection(view);
    if (shadows_) DrawShadows(scene, sunViewProjection);

    // the view itself, multisampled where the driver can, resolved into the window at the end
    const bool sampled = BindSampledTarget(width, height);
    // The shadow pass may have left its own framebuffer bound, so the window has to be bound again
    // by hand.
    if (!sampled) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // The clear above reached the window alone; the multisampled target still holds the last
    // frame. The clear colour set there still applies.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Units 0 and 1 must match the values given to `surfaces` and `sunShadow` in setCommon.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaceTextures_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);

    const glm::mat4 viewProjection = ViewProjection(view, width, height);
    // Makes a program current and fills in what the passes share. Eye and sun are parameters
    // because the weapon pass works in view space. The line program returns early, having no more
    // than the matrix.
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
        glUniform1i(glGetUniformLocation(program, "surfaces"), 0);
        glUniform1i(glGetUniformLocation(program, "sunShadow"), 1);
        // Indexed by layer, so the order has to follow the values of Surface. A texture that
        // repeats every 2 m gets a scale of 0.5, and 3 m along a wall it is at 1.5 copies.
        glUniform3f(glGetUniformLocation(program, "surfaceScale"),
                    1 / SurfaceRepeatMetres(Surface::FloorTiles),
                    1 / SurfaceRepeatMetres(Surface::Concrete),
                    1 / SurfaceRepeatMetres(Surface::Wood));
        glUniformMatrix4fv(glGetUniformLocation(program, "sunViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(sunViewProjection));
        glUniform1i(glGetUniformLocation(program, "shadowed"), shadows_ ? 1 : 0);
    };

    setCommon(litProgram_, viewProjection, view.position, view.sunDirection);
    DrawSky(view);
    // DrawSky left depth writes off; without them the lit shapes would not hide one another.
    glDepthMask(GL_TRUE);
    DrawBatches(scene.batches, Material::Lit);
    glUseProgram(lineProgram_);
    setCommon(lineProgram_, viewProjection, view.position, view.sunDirection);
    DrawLines(scene.lines);
    // marks and glows lie over what is drawn and must not hide each other
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls marks slightly towards the eye, so they win the depth test against the surface they
    // lie on instead of flickering with it.
    glPolygonOffset(-1, -1);
    // The lines left their own program current, and DrawBatches does not choose one.
    setCommon(litProgram_, viewProjection, view.position, view.sunDirection);
    DrawBatches(scene.batches, Material::Mark);
    glDisable(GL_POLYGON_OFFSET_FILL);
    DrawBatches(scene.batches, Material::Glow);
    if (!scene.overlayLines.empty()) {
        // Overlay lines show through everything in the scene, so they skip the depth test, which
        // is back on for the weapon.
        glDisable(GL_DEPTH_TEST);
        setCommon(lineProgram_, viewProjection, view.position, view.sunDirection);
        DrawLines(scene.overlayLines);
        glEnable(GL_DEPTH_TEST);
    }
    // Has to come before the depth clear below, which would otherwise do nothing and let nearby
    // walls cut into the weapon.
    glDepthMask(GL_TRUE);

    // the weapon in hand: its own depth, seen from the eye with the light turned into view space
    glClear(GL_DEPTH_BUFFER_BIT);
    const float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
    // The weapon has its own field of view and a 1 cm near plane, so it keeps its shape when the
    // view's angle changes and is not clipped close to the eye.
    const glm::mat4 handProjection =
        glm::perspectiveLH_NO(glm::radians(view.handFov), aspect, 0.01f, 10.0f);
    // The instances of viewModel are placed relative to the eye, so the eye is the origin and the
    // world's sun direction is turned by the inverse of the view's rotation. Lighting on the
    // weapon thus shifts as the player turns.
    setCommon(litProgram_, handProjection, Vec3(0.0f),
              glm::inverse(view.rotation) * view.sunDirection);
    // Fog starts at 1000 m, far beyond this projection's 10 m far plane, so none reaches the
    // weapon.
    glUniform2f(glGetUniformLocation(litProgram_, "fogRange"), 1000.0f, 2000.0f);
    // The sun's matrix expects world positions, and here they are in view space, so a shadow
    // lookup would land in the wrong place. The next setCommon on this program restores the value.
    glUniform1i(glGetUniformLocation(litProgram_, "shadowed"), 0);
    DrawBatches(scene.viewModel, Material::Lit);
    glDepthMask(GL_FALSE);
    DrawBatches(scene.viewModel, Material::Glow);
    glDepthMask(GL_TRUE);

    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    if (sampled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sampledFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Averages the samples into the window's pixels. Resolving a multisampled buffer requires
        // source and destination of equal size, which is why the target follows the window's size
        // exactly.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // A mesh last drawn in frame 100 goes at the end of frame 400. The GL objects are freed by
    // hand because GpuMesh has no destructor, which also lets the vector move its entries freely.
    std::erase_if(meshes_, [&](GpuMesh& mesh) {
        if (frame_ - mesh.lastUsed < kMeshIdleFrames) return false;
        Release(mesh);
        return true;
    });
    return drawCalls_;
}

// Reads from whichever framebuffer is bound for reading; after Draw that is the window's.
void GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL's rows run bottom up
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, and the middle
    // row stays where it is.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
                         rgba.begin() + (height - 1 - y) * row);
}

}  // namespace fps
