/*
 * Works out world poses from local values and the parent chain, and turns world values that are
 * set back into local ones. Under a parent, world queries go through Posed(), which brings the
 * parent's pose up to date first and multiplies again only when a stamp up the chain is newer than
 * the kept pose. The stamps come from one counter in the world that MarkChanged raises, so a local
 * value written without it would leave stale poses behind.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace fps {

Transform* Transform::parent() const {
    GameObject* parentObject = owner_->parent();
    return parentObject ? &parentObject->transform() : nullptr;
}

const Transform::Pose& Transform::Posed() const {
    // nothing anywhere has changed since this pose was computed
    if (posed_ && posedAt_ == *clock_) return pose_;
    const Transform* up = parent();
    Stamp chain = changed_;
    if (up) {
        up->Posed();
        chain = std::max(chain, up->chainChanged_);
    }
    // With posedAt_ 7 and a parent changed at 9, chain is 9 and the pose is multiplied again. If
    // an unrelated object then takes stamp 10, chain is still 9 against a posedAt_ of 9, and the
    // pose is kept.
    if (!posed_ || chain > posedAt_) {
        if (up) {
            const Pose& above = up->pose_;
            pose_ = {above.TransformPoint(localPosition_), above.rotation * localRotation_,
                     above.scale * localScale_};
        } else {
            pose_ = {localPosition_, localRotation_, localScale_};
        }
        posed_ = true;
    }
    posedAt_ = *clock_;
    chainChanged_ = chain;
    return pose_;
}

Transform::Pose Transform::worldPose() const {
    return Posed();
}

Vec3 Transform::position() const {
    return parent() ? Posed().position : localPosition_;
}

void Transform::SetPosition(Vec3 position) {
    const Transform* up = parent();
    SetLocal(localPosition_, up ? up->InverseTransformPoint(position) : position);
}

Quat Transform::rotation() const {
    return parent() ? Posed().rotation : localRotation_;
}

void Transform::SetRotation(Quat rotation) {
    const Transform* up = parent();
    SetLocal(localRotation_,
             up ? glm::normalize(glm::inverse(up->rotation()) * rotation) : rotation);
}

Vec3 Transform::lossyScale() const {
    return parent() ? Posed().scale : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return Posed().TransformPoint(local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Pose& pose = Posed();
    Vec3 scale = pose.scale;
    // An axis of zero scale is divided by 1 instead: an unrotated offset of (4, 3, 5) under scale
    // (2, 0, 1) gives (2, 3, 5).
    Vec3 safeScale{scale.x != 0 ? scale.x : 1, scale.y != 0 ? scale.y : 1,
                   scale.z != 0 ? scale.z : 1};
    return (glm::inverse(pose.rotation) * (world - pose.position)) / safeScale;
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    SetRotation(math::LookRotation(worldPoint - position(), up));
}

Transform::Transform(GameObject& owner) : owner_(&owner), clock_(&owner.world().transformStamps_) {}

void Transform::QueueAsMoved() {
    // a camera, a weapon model: nothing below it is in a collision query
    if (owner_->followedBelow() == 0) return;
    // Without a physics system NoteMoved returns false, so the flag stays clear and the next
    // change asks again.
    queuedAsMoved_ = owner_->world().NoteMoved(*owner_);
}

bool Transform::ChangedSince(Stamp stamp) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t->changed_ > stamp) return true;
    }
    return false;
}

}  // namespace fps
