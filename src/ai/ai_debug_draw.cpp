// The NPC's senses drawn for level designers: its position, its eye, the line to where it last
// saw its target (red when something lies on it), its target and its facing.
#include "ai/ai.h"
#include "platform/core/color.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace fps {

namespace {

constexpr float kGizmoRadius = 0.2f;   // metres
constexpr float kFacingLength = 0.6f;  // metres ahead of the eye
// what a line cast meets by default: everything but the layer that asks not to be cast at
constexpr LayerMask kLineCastMask = LayerMask::All().Without(layers::kIgnoreRaycast);

}  // namespace

void AI::DrawGizmos(DebugDrawList& out) const {
    const Transform& self = transform();
    const Vec3 position = self.position();
    const Vec3 up = self.up();
    const Vec3 eye = position + up * eyeHeight;

    out.AddSphere(position, kGizmoRadius, Color::Yellow());
    out.AddSphere(position + Vec3(0, eyeHeight, 0), kGizmoRadius, Color::Red());

    const Vec3 toAim = foe.lastVisibleTargetPosition - eye;
    const float length = glm::length(toAim);
    bool blocked = false;
    if (length > 0) {
        world().physics().RaycastAll(eye, toAim / length, length, kLineCastMask, gizmoHits_);
        for (const RaycastHit& hit : gizmoHits_) {
            const GameObject* struck = hit.object.Get();
            // a cast from inside the NPC's own body does not meet it
            if (struck && struck->GetComponentInParent<AI>() != this) {
                blocked = true;
                break;
            }
        }
    }
    const Color sight = blocked ? Color::Red() : Color::Green();
    out.AddLine(eye, foe.lastVisibleTargetPosition, sight);
    out.AddSphere(foe.lastVisibleTargetPosition, kGizmoRadius, sight);

    if (const GameObject* aimed = foe.target.Get())
        out.AddLine(eye, aimed->transform().position() + up * foe.targetEyeHeight, Color::Yellow());

    out.AddSphere(position + self.forward() * kFacingLength + up * eyeHeight, kGizmoRadius,
                  Color::Green());
}

void AI::DrawDebug(DebugDrawList& out) const {
    DrawGizmos(out);
}

void AI::LateUpdate() {
    gizmos_.Clear();
    if (drawDebugGizmos) DrawGizmos(gizmos_);
}

}  // namespace fps
