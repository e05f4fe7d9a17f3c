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
#include "platform/render/gun_models.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shot_trace.h"
#include "platform/render/soldier_figure.h"

namespace fps {

namespace {

constexpr Color kSleeve{0.28f, 0.33f, 0.24f, 1};
constexpr Color kImpact{0.06f, 0.05f, 0.04f, 0.8f};
constexpr Color kMuzzle{1.0f, 0.85f, 0.4f, 0.9f};
constexpr Color kTracer{1.0f, 0.9f, 0.55f, 0.8f};
constexpr Color kGridLine{0.0f, 0.0f, 0.0f, 0.18f};

constexpr float kGridStep = 2;      // metres between floor grid lines
constexpr float kGridReach = 40;    // metres around the eye that the grid covers
constexpr float kGridLift = 0.01f;  // above the floor, so the lines do not flicker into it

constexpr MeshKey kBox{MeshKind::Box};

// the figures' movements
constexpr float kStandingSpeed = 0.15f;  // m/s below which a figure stands
constexpr float kWalkingSpeed = 2.5f;    // m/s of a full walk; twice as fast is a full run
constexpr float kWalkStride = 0.75f;     // metres a step
constexpr float kLongestStride = 1.5f;   // a move longer than this in a frame is a jump
constexpr double kAimHoldSeconds = 1.5;  // the gun stays at the shoulder this long after a shot
constexpr double kRecoilSeconds = 0.12;
constexpr double kFlinchSeconds = 0.3;
constexpr double kFallSeconds = 0.7;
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

// A flat, wide box is ground; small boxes are props; the rest is walls.
Surface SurfaceOf(Vec3 size) {
    const float flatness = size.y / std::max(0.001f, std::min(size.x, size.z));
    if (flatness < 0.2f && std::max(size.x, size.z) > 3) return Surface::FloorTiles;
    if (std::max({size.x, size.y, size.z}) <= 5) return Surface::Wood;
    return Surface::Concrete;
}

Color SurfaceColour(Surface surface) {
    switch (surface) {
        case Surface::FloorTiles:
            return scene_colors::kFloor;
        case Surface::Wood:
            return scene_colors::kProp;
        default:
            return scene_colors::kWall;
    }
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

void AddCollider(const Collider& collider, Color color, RenderScene& out,
                 Surface surface = Surface::Plain) {
    const Transform& transform = collider.transform();
    const ColliderShape shape = collider.Shape();
    const Vec3 scale = transform.lossyScale();
    const Vec3 centre = transform.TransformPoint(shape.center);
    const Quat rotation = transform.rotation();
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            out.BatchFor(kBox, Material::Lit)
                .instances.push_back({Pose(centre, rotation, shape.size * scale), color, surface});
            break;
        case ColliderShape::Kind::Sphere:
            out.BatchFor(kSphere, Material::Lit)
                .instances.push_back(
                    {Pose(centre, rotation, Vec3(shape.radius) * scale), color, surface});
            break;
        case ColliderShape::Kind::Capsule: {
            // the capsule mesh runs along y: turn it onto the collider's axis
            Quat toAxis = math::Identity();
            if (shape.axis == 0) toAxis = math::AngleAxis(90, {0, 0, 1});
            if (shape.axis == 2) toAxis = math::AngleAxis(90, {1, 0, 0});
            const MeshKey key{MeshKind::Capsule, shape.radius * scale.x, shape.height * scale.y};
            out.BatchFor(key, Material::Lit)
                .instances.push_back({Pose(centre, rotation * toAxis, Vec3(1.0f)), color, surface});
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
                                      color, surface});
            break;
        }
    }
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
        // typeid of a named reference: clang warns when the operand is a call to evaluate
        const Component& part = *component;
        const TypeInfo* info = world.types().Find(std::type_index(typeid(part)));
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
    AddLevel(out);
    AddPlayer(world, subjects, out);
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

void SceneRenderer::AddLevel(RenderScene& out) {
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
        // boxes by their proportions; other shapes are walls and rocks
        const Surface surface =
            shape.kind == ColliderShape::Kind::Box ? SurfaceOf(size) : Surface::Concrete;
        AddCollider(*collider, SurfaceColour(surface), out, surface);
        if (surface == Surface::FloorTiles)
            AddFloorGrid(collider->transform().TransformPoint(shape.center), size,
                         out.view.position, out.lines);
    }
}

void SceneRenderer::AddPlayer(const World& world, const SceneSubjects& subjects, RenderScene& out) {
    if (!subjects.thirdPerson || subjects.players.empty()) return;
    // the player's own figure moves as an NPC's does, from how it really moves and shoots
    const Transform& body = *subjects.players.front();
    const Vec3 forward = body.forward();
    Animate(player_, body.position(), SceneSubjects::Npc::Gait::Unknown,
            subjects.weapon ? subjects.weapon->shotTime : -16, world.time().time);
    AddSoldierFigure(out, body.position(), math::LookRotation(Vec3{forward.x, 0, forward.z}), 1.8f,
                     LookOf(scene_colors::kPlayer), player_.motion);
}

SceneRenderer::NpcMemory& SceneRenderer::MemoryOf(const SceneSubjects::Npc& npc,
                                                  std::size_t index) {
    const std::uint64_t handle = HandleOf(npc.transform->gameObject());
    // the NPCs come in the same order frame after frame: look where this one was last time
    if (index < npcs_.size() && npcs_[index].handle == handle) return npcs_[index];
    auto known = std::find_if(npcs_.begin(), npcs_.end(),
                              [&](const NpcMemory& m) { return m.handle == handle; });
    if (known != npcs_.end()) return *known;
    NpcMemory& fresh = npcs_.emplace_back();
    fresh.handle = handle;
    fresh.hitPoints = npc.hitPoints;
    fresh.last.body = const_cast<GameObject*>(npc.deadBody);
    fresh.lastPosition = npc.transform->position();
    return fresh;
}

void SceneRenderer::Animate(NpcMemory& memory, Vec3 position, SceneSubjects::Npc::Gait reported,
                            double shotTime, double now) {
    using Gait = SceneSubjects::Npc::Gait;
    const float dt =
        lastBuild_ >= 0 ? static_cast<float>(std::clamp(now - lastBuild_, 0.0, 0.25)) : 0.0f;
    const Vec3 moved{position.x - memory.lastPosition.x, 0, position.z - memory.lastPosition.z};
    memory.lastPosition = position;
    const float step = glm::length(moved);
    // a jump (a respawn, a teleport) is no stride
    const float travelled = step < kLongestStride ? step : 0.0f;
    if (dt > 0) {
        const float follow = std::min(1.0f, dt * 10);
        memory.speed += (travelled / dt - memory.speed) * follow;
    }
    FigureMotion& motion = memory.motion;
    // the gait its animation reports, but moving feet whenever it really moves: the reported
    // gait may lag behind the agent
    float gait =
        memory.speed < kStandingSpeed ? 0.0f : std::min(2.0f, memory.speed / kWalkingSpeed);
    if (reported == Gait::Run && memory.speed >= kStandingSpeed) gait = std::max(gait, 1.6f);
    motion.gait += (gait - motion.gait) * std::min(1.0f, dt * 8);
    // two steps a cycle, the stride longer when running
    const float stride = motion.gait > 1 ? kWalkStride + (motion.gait - 1) * 0.5f : kWalkStride;
    motion.stride = std::fmod(motion.stride + travelled / stride * 3.14159265f, 6.2831853f);

    const double sinceShot = now - shotTime;
    const float aimed = sinceShot >= 0 && sinceShot < kAimHoldSeconds ? 1.0f : 0.0f;
    motion.aim += (aimed - motion.aim) * std::min(1.0f, dt * 10);
    motion.recoil = sinceShot >= 0 && sinceShot < kRecoilSeconds
                        ? static_cast<float>(1 - sinceShot / kRecoilSeconds)
                        : 0.0f;
    const double sinceHit = now - memory.hitAt;
    motion.flinch = sinceHit >= 0 && sinceHit < kFlinchSeconds
                        ? static_cast<float>(std::sin(3.14159265 * (1 - sinceHit / kFlinchSeconds)))
                        : 0.0f;
    motion.fall =
        memory.diedAt >= 0 ? static_cast<float>((now - memory.diedAt) / kFallSeconds) : 0.0f;
}

void SceneRenderer::AddNpcs(const World& world, const SceneSubjects& subjects, RenderScene& out) {
    const double now = world.time().time;
    for (NpcMemory& memory : npcs_)
        memory.seen = false;
    for (std::size_t index = 0; index < subjects.npcs.size(); ++index) {
        const SceneSubjects::Npc& npc = subjects.npcs[index];
        const GameObject& object = npc.transform->gameObject();
        NpcMemory& memory = MemoryOf(npc, index);
        if (npc.hitPoints < memory.hitPoints) {
            memory.flashUntil = now + kHitFlashSeconds;
            memory.hitAt = now;
        }
        if (!npc.alive && memory.diedAt < 0) memory.diedAt = now;
        memory.hitPoints = npc.hitPoints;
        memory.seen = true;
        Animate(memory, npc.transform->position(), npc.gait, npc.shot ? npc.shot->time : -16, now);

        Color body = FactionColour(npc.faction);
        const Color resting = body;
        if (now < memory.flashUntil)
            body = Mix(body, scene_colors::kFlash,
                       static_cast<float>((memory.flashUntil - now) / kHitFlashSeconds));
        float height = 1.8f;
        if (const auto* capsule = object.GetComponent<CapsuleCollider>())
            height = capsule->Shape().height;
        // figures stand upright whatever their pitch: only the heading shows
        const Vec3 forward = object.transform().forward();
        const Quat heading = math::LookRotation(Vec3{forward.x, 0, forward.z});
        memory.last.heading = heading;
        memory.last.height = height;
        memory.last.color = resting;
        memory.last.fellAt = memory.diedAt >= 0 ? memory.diedAt : now;
        memory.last.pose = memory.motion;
        AddSoldierFigure(out, object.transform().position(), heading, height, LookOf(body),
                         memory.motion);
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
    AddBodies(now, out);
    lastBuild_ = now;
}

void SceneRenderer::AddBodies(double now, RenderScene& out) {
    std::erase_if(bodies_, [](const Fallen& body) { return !body.body; });
    for (const Fallen& body : bodies_) {
        const GameObject& object = *body.body;
        if (!object.activeInHierarchy()) continue;
        // it goes on falling from where its figure was, the gun slack in its hands, and then
        // lies still
        FigureMotion pose = body.pose;
        pose.gait = pose.recoil = pose.flinch = pose.aim = 0;
        pose.fall = static_cast<float>((now - body.fellAt) / kFallSeconds);
        AddSoldierFigure(out, object.transform().position(), body.heading, body.height,
                         LookOf(Mix(body.color, Color::Black(), 0.35f)), pose);
    }
}

void SceneRenderer::AddViewModel(const World& world, const SceneSubjects& subjects,
                                 RenderScene& out) {
    muzzle_ = kGunOffset;
    if (!subjects.weapon) return;
    const SceneSubjects::Weapon& weapon = *subjects.weapon;
    const GunShape& shape = ShapeOf(GunModelFor(weapon.name, weapon.isMelee, weapon.range));
    const float aim = std::clamp(weapon.aimFraction, 0.0f, 1.0f);
    out.view.verticalFov += (shape.aimFov - out.view.verticalFov) * aim;
    // through a raised scope the scope's picture is all there is to see
    if (shape.scoped && aim > kScopeShownAt) return;
    const double sinceShot = world.time().time - weapon.shotTime;
    // a short kick back and up (or a thrust forward for a swing) right after firing
    const float kick = sinceShot >= 0 && sinceShot < kRecoilSeconds
                           ? static_cast<float>(1 - sinceShot / kRecoilSeconds)
                           : 0.0f;
    // from low at the right to the sights' line on the eye
    const Vec3 hip{0.17f, -0.19f, 0.58f};
    const Vec3 sights{0, -shape.sightHeight, 0.4f};
    const Vec3 grip = hip + (sights - hip) * aim +
                      Vec3{0, 0, weapon.isMelee ? 0.12f * kick : -0.05f * kick * (1 - 0.5f * aim)};
    // at the hip it points in a little, towards the crosshair, showing its side
    const glm::mat4 held = glm::rotate(
        glm::rotate(glm::translate(glm::mat4(1.0f), grip), -0.1f * (1 - aim), math::kUp),
        -0.12f * kick, math::kRight);
    auto add = [&](const glm::mat4& at, Vec3 centre, Vec3 size, Color color) {
        out.ViewModelBatchFor(kBox, Material::Lit)
            .instances.push_back({glm::scale(glm::translate(at, centre), size), color});
    };
    for (const GunPart& part : shape.parts)
        add(held, part.centre, part.size, part.color);
    // the right hand on the grip, its forearm reaching in from below; long guns take the left
    // hand under the barrel
    add(held, {0.01f, -0.04f, -0.02f}, {0.055f, 0.06f, 0.08f}, kSkinColour);
    add(held, {0.04f, -0.09f, -0.2f}, {0.07f, 0.07f, 0.3f}, kSleeve);
    if (shape.muzzle.z > 0.35f) {
        add(held, {-0.005f, 0.0f, 0.28f}, {0.06f, 0.05f, 0.09f}, kSkinColour);
    }
    muzzle_ = Vec3(held * glm::vec4(shape.muzzle, 1));
    if (!weapon.isMelee && sinceShot >= 0 && sinceShot < kMuzzleFlashSeconds) {
        out.ViewModelBatchFor(kSphere, Material::Glow)
            .instances.push_back({Pose(muzzle_, math::Identity(), Vec3(0.02f)), kMuzzle});
    }
}

void SceneRenderer::AddShots(const World& world, RenderScene& out) {
    const double now = world.time().time;
    const Vec3 muzzle = out.view.position + out.view.rotation * muzzle_;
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
