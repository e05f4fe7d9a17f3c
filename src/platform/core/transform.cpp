#include "platform/core/transform.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace fps {

Transform* Transform::parent() const {
    GameObject* parentObject = owner_->parent();
    return parentObject ? &parentObject->transform() : nullptr;
}

Transform::Pose Transform::worldPose() const {
    const Transform* up = parent();
    if (!up) return {localPosition_, localRotation_, localScale_};
    const Pose above = up->worldPose();
    return {above.TransformPoint(localPosition_), above.rotation * localRotation_,
            above.scale * localScale_};
}

Vec3 Transform::position() const {
    const Transform* up = parent();
    return up ? up->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 position) {
    const Transform* up = parent();
    SetLocal(localPosition_, up ? up->InverseTransformPoint(position) : position);
}

Quat Transform::rotation() const {
    const Transform* up = parent();
    return up ? up->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat rotation) {
    const Transform* up = parent();
    SetLocal(localRotation_,
             up ? glm::normalize(glm::inverse(up->rotation()) * rotation) : rotation);
}

Vec3 Transform::lossyScale() const {
    const Transform* up = parent();
    return up ? up->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return worldPose().TransformPoint(local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Pose pose = worldPose();
    Vec3 scale = pose.scale;
    Vec3 safeScale{scale.x != 0 ? scale.x : 1, scale.y != 0 ? scale.y : 1,
                   scale.z != 0 ? scale.z : 1};
    return (glm::inverse(pose.rotation) * (world - pose.position)) / safeScale;
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    SetRotation(math::LookRotation(worldPoint - position(), up));
}

Transform::Transform(GameObject& owner) : owner_(&owner), clock_(&owner.world().transformStamps_) {}

void Transform::QueueAsMoved() {
    queuedAsMoved_ = owner_->world().NoteMoved(*owner_);
}

bool Transform::ChangedSince(Stamp stamp) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t->changed_ > stamp) return true;
    }
    return false;
}

}  // namespace fps
