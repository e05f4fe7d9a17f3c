#include "platform/window/scene_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <typeindex>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shot_trace.h"

namespace fps {

namespace {

constexpr Color kSkin{0.86f, 0.68f, 0.54f, 1};
constexpr Color kVisor{0.12f, 0.13f, 0.15f, 1};
constexpr Color kGunMetal{0.18f, 0.19f, 0.21f, 1};
constexpr Color kBlade{0.75f, 0.78f, 0.8f, 1};
constexpr Color kSleeve{0.28f, 0.33f, 0.24f, 1};
constexpr Color kShadow{0, 0, 0, 0.35f};
constexpr Color kImpact{0.06f, 0.05f, 0.04f, 0.8f};
constexpr Color kMuzzle{1.0f, 0.85f, 0.4f, 0.9f};
constexpr Color kTracer{1.0f, 0.9f, 0.55f, 0.8f};
constexpr Color kGridLine{0.0f, 0.0f, 0.0f, 0.18f};

constexpr float kGridStep = 2;      // metres between floor grid lines
constexpr float kGridReach = 40;    // metres around the eye that the grid covers
constexpr float kGridLift = 0.01f;  // above the floor, so the lines do not flicker into it

constexpr MeshKey kBox{MeshKind::Box};
constexpr MeshKey kSphere{MeshKind::Sphere};
constexpr MeshKey kDisc{MeshKind::Disc};

// the muzzle of the first-person gun in view space: where tracers and flashes start
constexpr Vec3 kGunOffset{0.17f, -0.16f, 0.55f};

glm::mat4 Pose(Vec3 position, Quat rotation, Vec3 scale) {
    return glm::scale(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation), scale);
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

std::uint64_t HandleOf(const Object& object) {
    return (static_cast<std::uint64_t>(object.HandleIndex()) << 32) | object.HandleGeneration();
}

// A flat, wide box is ground; small boxes are props; the rest is walls.
Color SurfaceColour(Vec3 size) {
    const float flatness = size.y / std::max(0.001f, std::min(size.x, size.z));
    if (flatness < 0.2f && std::max(size.x, size.z) > 3) return scene_colors::kFloor;
    if (std::max({size.x, size.y, size.z}) <= 5) return scene_colors::kProp;
    return scene_colors::kWall;
}

bool IsFloor(Vec3 size) {
    return SurfaceColour(size) == scene_colors::kFloor;
}

// grid lines over the top of a floor box near the eye (level floors are not turned)
void AddFloorGrid(Vec3 centre, Vec3 size, Vec3 eye, std::vector<LineVertex>& lines) {
    const float y = centre.y + size.y * 0.5f + kGridLift;
    const float minX = std::max(centre.x - size.x * 0.5f, eye.x - kGridReach);
    const float maxX = std::min(centre.x + size.x * 0.5f, eye.x + kGridReach);
    const float minZ = std::max(centre.z - size.z * 0.5f, eye.z - kGridReach);
    const float maxZ = std::min(centre.z + size.z * 0.5f, eye.z + kGridReach);
    if (minX >= maxX || minZ >= maxZ) return;
    for (float x = std::ceil(minX / kGridStep) * kGridStep; x <= maxX; x += kGridStep) {
        lines.push_back({{x, y, minZ}, kGridLine});
        lines.push_back({{x, y, maxZ}, kGridLine});
    }
    for (float z = std::ceil(minZ / kGridStep) * kGridStep; z <= maxZ; z += kGridStep) {
        lines.push_back({{minX, y, z}, kGridLine});
        lines.push_back({{maxX, y, z}, kGridLine});
    }
}

void AddCollider(const Collider& collider, Color color, RenderScene& out) {
    const Transform& transform = collider.transform();
    const ColliderShape shape = collider.Shape();
    const Vec3 scale = transform.lossyScale();
    const Vec3 centre = transform.TransformPoint(shape.center);
    const Quat rotation = transform.rotation();
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            out.BatchFor(kBox, Material::Lit)
                .instances.push_back({Pose(centre, rotation, shape.size * scale), color});
            break;
        case ColliderShape::Kind::Sphere:
            out.BatchFor(kSphere, Material::Lit)
                .instances.push_back({Pose(centre, rotation, Vec3(shape.radius) * scale), color});
            break;
        case ColliderShape::Kind::Capsule: {
            // the capsule mesh runs along y: turn it onto the collider's axis
            Quat toAxis = math::Identity();
            if (shape.axis == 0) toAxis = math::AngleAxis(90, {0, 0, 1});
            if (shape.axis == 2) toAxis = math::AngleAxis(90, {1, 0, 0});
            const MeshKey key{MeshKind::Capsule, shape.radius * scale.x, shape.height * scale.y};
            out.BatchFor(key, Material::Lit)
                .instances.push_back({Pose(centre, rotation * toAxis, Vec3(1.0f)), color});
            break;
        }
        case ColliderShape::Kind::Mesh: {
            if (!shape.vertices || !shape.triangles) break;
            MeshKey key{MeshKind::Triangles};
            key.corners = shape.vertices;
            key.triangles = shape.triangles;
            key.version = shape.meshVersion;
            out.BatchFor(key, Material::Lit)
                .instances.push_back({Pose(transform.position(), rotation, scale) *
                                          glm::translate(glm::mat4(1.0f), shape.center) *
                                          glm::mat4(1.0f),
                                      color});
            break;
        }
    }
}

// A standing figure: body, head with a visor on the side it faces, and the gun it holds.
void AddFigure(Vec3 base, Quat facing, float radius, float height, Color body, RenderScene& out) {
    const Vec3 forward = facing * math::kForward, right = facing * math::kRight;
    // a head on shoulders: the body stops short of the collider's top, the head fills the rest
    const float headRadius = std::clamp(height * 0.11f, 0.08f, radius);
    const float bodyHeight = std::max(height - headRadius * 1.8f, radius * 2);
    const MeshKey capsule{MeshKind::Capsule, radius * 0.9f, bodyHeight};
    const Vec3 head = base + Vec3{0, height - headRadius, 0};
    out.BatchFor(capsule, Material::Lit)
        .instances.push_back(
            {Pose(base + Vec3{0, bodyHeight * 0.5f, 0}, facing, Vec3(1.0f)), body});
    out.BatchFor(kSphere, Material::Lit)
        .instances.push_back({Pose(head, facing, Vec3(headRadius)), kSkin});
    out.BatchFor(kBox, Material::Lit)
        .instances.push_back(
            {Pose(head + forward * (headRadius * 0.75f) + Vec3{0, headRadius * 0.15f, 0}, facing,
                  {headRadius * 1.5f, headRadius * 0.45f, headRadius * 0.6f}),
             kVisor});
    out.BatchFor(kBox, Material::Lit)
        .instances.push_back({Pose(base + Vec3{0, bodyHeight * 0.7f, 0} + right * (radius * 0.6f) +
                                       forward * (radius + 0.2f),
                                   facing, {0.08f, 0.1f, 0.55f}),
                              kGunMetal});
    out.BatchFor(kDisc, Material::Mark)
        .instances.push_back(
            {Pose(base + Vec3{0, 0.02f, 0}, math::Identity(), Vec3(radius * 1.4f)), kShadow});
}

}  // namespace

Color FactionColour(int faction) {
    switch (faction) {
        case 1:
            return scene_colors::kFriend;
        case 3:
            return scene_colors::kRival;
        default:
            return scene_colors::kHostile;
    }
}

int FactionOf(const World& world, const GameObject& npc) {
    for (const auto& component : npc.components()) {
        const TypeInfo* info = world.types().Find(std::type_index(typeid(*component)));
        const FieldInfo* field = info ? info->FindField("factionNum") : nullptr;
        if (!field) continue;
        const std::string text = field->write(component.get());
        int faction = 0;
        std::from_chars(text.data(), text.data() + text.size(), faction);
        return faction;
    }
    return 0;
}

void SceneRenderer::Build(const World& world, const SceneSubjects& subjects, RenderScene& out) {
    out.Clear();
    if (!subjects.camera) return;
    out.hasCamera = true;
    Gather(world);
    out.view.position = subjects.camera->position();
    out.view.rotation = subjects.camera->rotation();
    AddLevel(subjects, out);
    AddNpcs(world, subjects, out);
    if (!subjects.thirdPerson) AddViewModel(world, subjects, out);
    AddShots(world, out);
    if (debugDrawing) AddDebug(out);
}

void SceneRenderer::Gather(const World& world) {
    colliders_.clear();
    shotSources_.clear();
    debugSources_.clear();
    // one walk over the scene fills every list
    world.ForEachObject([&](const GameObject& object) {
        object.GetComponents(colliders_);
        object.GetComponents(shotSources_);
        if (debugDrawing) object.GetComponents(debugSources_);
        return false;
    });
}

void SceneRenderer::AddLevel(const SceneSubjects& subjects, RenderScene& out) {
    for (const Collider* collider : colliders_) {
        if (!collider->isActiveAndEnabled() || collider->isTrigger) continue;
        const int layer = collider->gameObject().layer();
        // NPCs are drawn as figures, and the player's own body only from behind
        if (layer == layers::kNPC || layer == layers::kPlayer || layer == layers::kPlayerLean)
            continue;
        if (layer == layers::kPickup) {
            AddCollider(*collider, scene_colors::kPickup, out);
            continue;
        }
        const ColliderShape shape = collider->Shape();
        const Vec3 size = shape.size * collider->transform().lossyScale();
        AddCollider(
            *collider,
            shape.kind == ColliderShape::Kind::Box ? SurfaceColour(size) : scene_colors::kWall,
            out);
        if (shape.kind == ColliderShape::Kind::Box && IsFloor(size))
            AddFloorGrid(collider->transform().TransformPoint(shape.center), size,
                         out.view.position, out.lines);
    }
    if (!subjects.thirdPerson || subjects.players.empty()) return;
    const Transform& body = *subjects.players.front();
    AddFigure(body.position(), body.rotation(), 0.35f, 1.8f, scene_colors::kPlayer, out);
}

void SceneRenderer::AddNpcs(const World& world, const SceneSubjects& subjects, RenderScene& out) {
    const double now = world.time().time;
    for (NpcMemory& memory : npcs_)
        memory.seen = false;
    for (const SceneSubjects::Npc& npc : subjects.npcs) {
        if (!npc.alive) continue;
        const GameObject& object = npc.transform->gameObject();
        const std::uint64_t handle = HandleOf(object);
        auto memory = std::find_if(npcs_.begin(), npcs_.end(),
                                   [&](const NpcMemory& m) { return m.handle == handle; });
        if (memory == npcs_.end()) {
            npcs_.push_back({handle, npc.hitPoints, -1, true, {}});
            npcs_.back().last.body = const_cast<GameObject*>(npc.deadBody);
            memory = npcs_.end() - 1;
        }
        if (npc.hitPoints < memory->hitPoints) memory->flashUntil = now + kHitFlashSeconds;
        memory->hitPoints = npc.hitPoints;
        memory->seen = true;

        Color body = FactionColour(FactionOf(world, object));
        const Color resting = body;
        if (now < memory->flashUntil)
            body = Mix(body, scene_colors::kFlash,
                       static_cast<float>((memory->flashUntil - now) / kHitFlashSeconds));
        float radius = 0.4f, height = 1.8f;
        if (const auto* capsule = object.GetComponent<CapsuleCollider>()) {
            const ColliderShape shape = capsule->Shape();
            radius = shape.radius;
            height = shape.height;
        }
        // figures stand upright whatever their pitch: only the heading shows
        const Vec3 forward = object.transform().forward();
        const Quat heading = math::LookRotation(Vec3{forward.x, 0, forward.z});
        memory->last.heading = heading;
        memory->last.radius = radius;
        memory->last.height = height;
        memory->last.color = resting;
        AddFigure(object.transform().position(), heading, radius, height, body, out);
    }
    // an NPC that is gone and left its body: the body lies where it fell, as long as it stays
    for (const NpcMemory& memory : npcs_) {
        if (memory.seen || !memory.last.body) continue;
        const bool known = std::any_of(bodies_.begin(), bodies_.end(), [&](const Fallen& body) {
            return body.body == memory.last.body;
        });
        if (known) continue;
        if (bodies_.size() >= kMostBodies) bodies_.erase(bodies_.begin());
        bodies_.push_back(memory.last);
    }
    std::erase_if(npcs_, [](const NpcMemory& m) { return !m.seen; });
    std::erase_if(bodies_, [](const Fallen& body) { return !body.body; });
    for (const Fallen& body : bodies_) {
        const GameObject& object = *body.body;
        if (!object.activeInHierarchy()) continue;
        const Vec3 position = object.transform().position();
        const Quat lying = body.heading * math::AngleAxis(90, math::kRight);
        const Vec3 centre = position + Vec3{0, body.radius * 0.8f, 0} +
                            body.heading * math::kForward * (body.height * 0.5f);
        const MeshKey capsule{MeshKind::Capsule, body.radius * 0.9f, body.height};
        out.BatchFor(capsule, Material::Lit)
            .instances.push_back(
                {Pose(centre, lying, Vec3(1.0f)), Mix(body.color, Color::Black(), 0.45f)});
    }
}

void SceneRenderer::AddViewModel(const World& world, const SceneSubjects& subjects,
                                 RenderScene& out) {
    if (!subjects.weapon) return;
    const SceneSubjects::Weapon& weapon = *subjects.weapon;
    const double sinceShot = world.time().time - weapon.shotTime;
    // a short kick back (or a thrust forward for a swing) right after firing
    const float kick =
        sinceShot >= 0 && sinceShot < 0.12
            ? static_cast<float>(1 - sinceShot / 0.12) * (weapon.isMelee ? -0.12f : 0.05f)
            : 0.0f;
    const Vec3 grip = kGunOffset + Vec3{0, 0, -kick};
    const Quat none = math::Identity();
    auto add = [&](Vec3 centre, Vec3 size, Color color) {
        out.ViewModelBatchFor(kBox, Material::Lit)
            .instances.push_back({Pose(centre, none, size), color});
    };
    // the forearm reaches in from the lower right
    add(grip + Vec3{0.04f, -0.08f, -0.2f}, {0.07f, 0.07f, 0.3f}, kSleeve);
    add(grip + Vec3{0, -0.035f, -0.02f}, {0.06f, 0.06f, 0.08f}, kSkin);
    if (weapon.isMelee) {
        add(grip + Vec3{0, 0.0f, 0.12f}, {0.02f, 0.05f, 0.25f}, kBlade);
        return;
    }
    // longer reach, longer barrel
    const float barrel = std::clamp(0.15f + weapon.range / 500.0f, 0.15f, 0.6f);
    add(grip + Vec3{0, 0.02f, 0.04f}, {0.05f, 0.07f, 0.2f}, kGunMetal);
    add(grip + Vec3{0, 0.04f, 0.14f + barrel * 0.5f}, {0.022f, 0.022f, barrel}, kGunMetal);
    if (sinceShot >= 0 && sinceShot < kMuzzleFlashSeconds) {
        out.ViewModelBatchFor(kSphere, Material::Glow)
            .instances.push_back(
                {Pose(grip + Vec3{0, 0.04f, 0.16f + barrel}, none, Vec3(0.03f)), kMuzzle});
    }
}

void SceneRenderer::AddShots(const World& world, RenderScene& out) {
    const double now = world.time().time;
    const Vec3 muzzle = out.view.position + out.view.rotation * kGunOffset;
    for (const ShotSource* source : shotSources_) {
        if (!source->IsGun()) continue;
        const ShotTrace& shot = source->LastShot();
        if (shot.time < 0) continue;
        const bool fresh = now - shot.time < kTracerSeconds && now >= shot.time;
        // the player's shots leave from the eye: draw them from the gun the view holds
        const bool fromEye = glm::length(shot.from - out.view.position) < 0.05f;
        const Vec3 from = fromEye ? muzzle : shot.from;
        if (fresh) {
            const Vec3 along = shot.to - from;
            const float length = glm::length(along);
            if (length > 0.01f) {
                const Quat facing = math::LookRotation(along / length);
                out.BatchFor(kBox, Material::Glow)
                    .instances.push_back(
                        {Pose(from + along * 0.5f, facing, {0.015f, 0.015f, length}), kTracer});
            }
            if (!fromEye) {
                out.BatchFor(kSphere, Material::Glow)
                    .instances.push_back({Pose(from, math::Identity(), Vec3(0.1f)), kMuzzle});
            }
        }
        if (shot.struck && !shot.struckBody) {
            const bool known = std::any_of(impacts_.begin(), impacts_.end(), [&](const Impact& i) {
                return i.time == shot.time && i.point == shot.to;
            });
            if (!known) {
                const Impact impact{shot.to, shot.normal, shot.time};
                if (impacts_.size() < kMostImpactMarks) {
                    impacts_.push_back(impact);
                } else {
                    impacts_[nextImpact_] = impact;
                    nextImpact_ = (nextImpact_ + 1) % kMostImpactMarks;
                }
            }
        }
    }
    for (const Impact& impact : impacts_) {
        const Vec3 normal =
            glm::length(impact.normal) > 0 ? glm::normalize(impact.normal) : math::kUp;
        // the disc faces up: turn its up onto the surface normal, lifted off the surface
        const Quat onSurface = Quat(math::kUp, normal);
        out.BatchFor(kDisc, Material::Mark)
            .instances.push_back(
                {Pose(impact.point + normal * 0.01f, onSurface, Vec3(0.07f)), kImpact});
    }
}

void SceneRenderer::AddDebug(RenderScene& out) {
    debug_.Clear();
    for (const DebugDrawSource* source : debugSources_)
        source->DrawDebug(debug_);
    for (const DebugDrawList::Line& line : debug_.lines) {
        out.overlayLines.push_back({line.from, line.color});
        out.overlayLines.push_back({line.to, line.color});
    }
    constexpr int kSegments = 16;
    for (const DebugDrawList::Sphere& sphere : debug_.spheres) {
        for (int axis = 0; axis < 3; ++axis) {
            for (int step = 0; step < kSegments; ++step) {
                auto point = [&](int i) {
                    const float angle = 6.2831853f * static_cast<float>(i) / kSegments;
                    const float u = std::cos(angle) * sphere.radius,
                                v = std::sin(angle) * sphere.radius;
                    Vec3 offset = axis == 0   ? Vec3{0, u, v}
                                  : axis == 1 ? Vec3{u, 0, v}
                                              : Vec3{u, v, 0};
                    return sphere.centre + offset;
                };
                out.overlayLines.push_back({point(step), sphere.color});
                out.overlayLines.push_back({point(step + 1), sphere.color});
            }
        }
    }
}

}  // namespace fps
