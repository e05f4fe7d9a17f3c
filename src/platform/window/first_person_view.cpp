/*
 * Projects the outlines of the world's colliders to screen lines and appends them as DrawCommands.
 * DrawFirstPersonView picks the colliders and their colours, and WireframeBuilder breaks each
 * shape into world segments. Each segment is moved to camera space, cut at the near plane, and
 * only then divided by depth. ProjectPoint runs a single point through the same Projection, so its
 * results line up with the drawn lines.
 */
#include "platform/window/first_person_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"

namespace fps {

namespace {

// Besides cutting what is behind the camera, this keeps the depth that ToScreen divides by well
// away from zero.
constexpr float kNear = 0.05f;
constexpr std::size_t kMostMeshTriangles = 4096;  // a level mesh beyond this shows in part
constexpr int kRingSegments = 12;

constexpr Color kSolid{0.6f, 0.62f, 0.66f, 1};
constexpr Color kNpcBody{0.95f, 0.3f, 0.25f, 1};
constexpr Color kPickup{0.3f, 0.9f, 0.4f, 1};
constexpr Color kTrigger{0.3f, 0.45f, 0.8f, 1};
constexpr Color kCrosshair{1, 1, 1, 1};

// camera space: x right, y up, z ahead (the engine's left-handed axes)
struct Projection {
    // The focal length is in pixels: an area 600 high with a 60 degree field gives 300 / tan(30°),
    // about 520. It serves both axes, so the horizontal field follows from the area's width.
    Projection(const ViewCamera& camera, const ViewRect& area)
        : position(camera.position),
          toCamera(glm::inverse(camera.rotation)),
          centreX(area.x + area.w * 0.5f),
          centreY(area.y + area.h * 0.5f),
          focal(area.h * 0.5f / std::tan(glm::radians(camera.verticalFov) * 0.5f)) {}

    Vec3 ToCamera(Vec3 world) const { return toCamera * (world - position); }
    // Needs a positive z, so callers test or cut against kNear first. Y is subtracted because
    // screen y grows downwards.
    void ToScreen(Vec3 local, float& x, float& y) const {
        x = centreX + local.x / local.z * focal;
        y = centreY - local.y / local.z * focal;
    }

    Vec3 position;
    Quat toCamera;
    float centreX, centreY, focal;
};

// Lives for one drawing call: it holds references to the area and the output list, which must
// outlast it, and appends without clearing the list.
class WireframeBuilder {
public:
    WireframeBuilder(const ViewCamera& camera, const ViewRect& area, std::vector<DrawCommand>& out)
        : projection_(camera, area), area_(area), out_(out) {}

    // Inside this class the method's name hides the collider type, which is why the parameter is
    // written fps::Collider.
    void Collider(const fps::Collider& collider, Color color) {
        const Transform& transform = collider.transform();
        const ColliderShape shape = collider.Shape();
        auto world = [&](Vec3 local) { return transform.TransformPoint(local); };
        switch (shape.kind) {
            case ColliderShape::Kind::Box: {
                const Vec3 half = shape.size * 0.5f;
                Vec3 corners[8];
                for (int i = 0; i < 8; ++i) {
                    // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 (binary
                    // 101) is (+, -, +).
                    Vec3 sign{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
                    corners[i] = world(shape.center + sign * half);
                }
                // the twelve edges join corners that differ in one sign
                for (int i = 0; i < 8; ++i) {
                    // An edge is drawn only from the corner whose bit is clear, so none comes
                    // twice: corner 5 joins only corner 7, and corner 7 starts none.
                    for (int bit : {1, 2, 4}) {
                        if (!(i & bit)) Segment(corners[i], corners[i | bit], color);
                    }
                }
                break;
            }
            case ColliderShape::Kind::Sphere:
                // Three rings, one round each local axis, stand for the sphere.
                for (int axis = 0; axis < 3; ++axis)
                    Ring(transform, shape.center, axis, shape.radius, color);
                break;
            case ColliderShape::Kind::Capsule: {
                // The axis indexes a vector just below, so it is forced into 0 to 2.
                const int axis = std::clamp(shape.axis, 0, 2);
                Vec3 along{0.0f};
                // Distance from the middle to each cap's centre: a height of 2 with radius 0.5
                // gives 0.5. A capsule shorter than its diameter gives 0, and both rings coincide.
                along[axis] = std::max(0.0f, shape.height * 0.5f - shape.radius);
                Ring(transform, shape.center + along, axis, shape.radius, color);
                Ring(transform, shape.center - along, axis, shape.radius, color);
                for (int i = 0; i < 4; ++i) {
                    // With 12 segments these are steps 0, 3, 6 and 9, so the side lines meet the
                    // rings at their own points. A segment count not divisible by 4 would space
                    // them unevenly.
                    Vec3 side = RingPoint(axis, shape.radius, i * kRingSegments / 4);
                    Segment(world(shape.center + along + side), world(shape.center - along + side),
                            color);
                }
                break;
            }
            case ColliderShape::Kind::Mesh: {
                const auto& vertices = *shape.vertices;
                const auto& triangles = *shape.triangles;
                // Three indices make a triangle, and an incomplete group at the end is dropped by
                // the division.
                const std::size_t count = std::min(triangles.size() / 3, kMostMeshTriangles);
                auto valid = [&](int index) {
                    return index >= 0 && static_cast<std::size_t>(index) < vertices.size();
                };
                for (std::size_t t = 0; t < count; ++t) {
                    const int a = triangles[3 * t], b = triangles[3 * t + 1],
                              c = triangles[3 * t + 2];
                    // A triangle with an index outside the vertex list is skipped whole, and the
                    // rest of the mesh is still drawn.
                    if (!valid(a) || !valid(b) || !valid(c)) continue;
                    const Vec3 pa = world(vertices[a]), pb = world(vertices[b]),
                               pc = world(vertices[c]);
                    Segment(pa, pb, color);
                    Segment(pb, pc, color);
                    Segment(pc, pa, color);
                }
                break;
            }
        }
    }

    void Crosshair() {
        const int cx = area_.x + area_.w / 2, cy = area_.y + area_.h / 2;
        Push(cx - 8, cy, cx - 3, cy, kCrosshair);
        Push(cx + 3, cy, cx + 8, cy, kCrosshair);
        Push(cx, cy - 8, cx, cy - 3, kCrosshair);
        Push(cx, cy + 3, cx, cy + 8, kCrosshair);
    }

private:
    // The point lies in the plane across `axis`. Step kRingSegments comes back to step 0, which
    // closes the ring.
    static Vec3 RingPoint(int axis, float radius, int step) {
        const float angle = 2.0f * 3.14159265f * static_cast<float>(step) / kRingSegments;
        const float u = std::cos(angle) * radius, v = std::sin(angle) * radius;
        if (axis == 0) return {0, u, v};
        if (axis == 1) return {u, 0, v};
        return {u, v, 0};
    }

    void Ring(const Transform& transform, Vec3 centre, int axis, float radius, Color color) {
        Vec3 previous = transform.TransformPoint(centre + RingPoint(axis, radius, 0));
        for (int step = 1; step <= kRingSegments; ++step) {
            Vec3 next = transform.TransformPoint(centre + RingPoint(axis, radius, step));
            Segment(previous, next, color);
            previous = next;
        }
    }

    // a segment in camera space, cut where it passes behind the near plane
    void Segment(Vec3 a, Vec3 b, Color color) {
        Vec3 ca = projection_.ToCamera(a);
        Vec3 cb = projection_.ToCamera(b);
        // Past this test at most one end is behind the plane, so the depths differ and the
        // divisions below cannot be by zero.
        if (ca.z < kNear && cb.z < kNear) return;
        // The end behind slides along the segment to the plane: depths of -0.95 and 1.05 give
        // (0.05 + 0.95) / 2, so it moves half way. Dividing first would mirror that end across the
        // view.
        if (ca.z < kNear) ca = ca + (cb - ca) * ((kNear - ca.z) / (cb.z - ca.z));
        if (cb.z < kNear) cb = cb + (ca - cb) * ((kNear - cb.z) / (ca.z - cb.z));
        float ax, ay, bx, by;
        projection_.ToScreen(ca, ax, ay);
        projection_.ToScreen(cb, bx, by);
        // Nothing is cut at the area's sides, so ends may fall outside it.
        Push(static_cast<int>(std::lround(ax)), static_cast<int>(std::lround(ay)),
             static_cast<int>(std::lround(bx)), static_cast<int>(std::lround(by)), color);
    }

    void Push(int x0, int y0, int x1, int y1, Color color) {
        DrawCommand& command = out_.emplace_back();
        command.kind = DrawCommand::Kind::Line;
        // For a line the last two numbers are the offset from start to end, and may be negative.
        command.rect = {x0, y0, x1 - x0, y1 - y0};
        command.color = color;
    }

    Projection projection_;
    const ViewRect& area_;
    std::vector<DrawCommand>& out_;
};

Color ColourOf(const fps::Collider& collider) {
    // Being a trigger outweighs the layer, so a trigger on the pickup layer is still blue.
    if (collider.isTrigger) return kTrigger;
    switch (collider.gameObject().layer()) {
        case layers::kNPC:
            return kNpcBody;
        case layers::kPickup:
            return kPickup;
        default:
            return kSolid;
    }
}

}  // namespace

bool ProjectPoint(const ViewCamera& camera, const ViewRect& area, Vec3 point, float& x, float& y) {
    const Projection projection(camera, area);
    const Vec3 local = projection.ToCamera(point);
    // On failure x and y are left untouched. Success only means the point is ahead: it may still
    // fall outside the area.
    if (local.z < kNear) return false;
    projection.ToScreen(local, x, y);
    return true;
}

void DrawFirstPersonView(const World& world, const ViewCamera& camera, const ViewRect& area,
                         std::vector<DrawCommand>& out) {
    WireframeBuilder builder(camera, area, out);
    std::vector<const Collider*> colliders;
    world.FindObjectsOfType(colliders);
    for (const Collider* collider : colliders) {
        if (!collider->isActiveAndEnabled()) continue;
        const int layer = collider->gameObject().layer();
        if (layer == layers::kPlayer || layer == layers::kPlayerLean) continue;
        builder.Collider(*collider, ColourOf(*collider));
    }
    builder.Crosshair();
}

}  // namespace fps
