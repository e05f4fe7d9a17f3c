#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace fps {

class GameObject;

/// Position, rotation and scale of a scene object, relative to its parent. World values come
/// from the parent chain, so moving a parent moves its children; each transform keeps the world
/// pose it last computed for as long as nothing up its chain changes.
class Transform {
public:
    explicit Transform(GameObject& owner);

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position) { SetLocal(localPosition_, position); }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat rotation) { SetLocal(localRotation_, rotation); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale) { SetLocal(localScale_, scale); }
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::FromEuler(degrees)); }

    /// The world values of position, rotation and scale together.
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        Vec3 TransformPoint(Vec3 local) const { return position + rotation * (scale * local); }
    };
    Pose worldPose() const;

    Vec3 position() const;
    void SetPosition(Vec3 position);
    Quat rotation() const;
    void SetRotation(Quat rotation);
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(math::FromEuler(degrees)); }
    /// Product of the scales up the parent chain (exact for uniform scales).
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    /// Turns by Euler angles in local space.
    void Rotate(Vec3 degrees) { SetLocalRotation(localRotation_ * math::FromEuler(degrees)); }
    void Translate(Vec3 worldOffset) { SetPosition(position() + worldOffset); }
    void LookAt(Vec3 worldPoint, Vec3 up = math::kUp);

    /// Change tracking for caches of world poses (the physics bodies): every change of a local
    /// value, or of the parent, takes a new stamp from its world's ever-growing counter.
    using Stamp = std::uint64_t;
    Stamp CurrentStamp() const { return *clock_; }
    void MarkChanged() {
        changed_ = ++*clock_;
        if (!queuedAsMoved_) QueueAsMoved();
    }
    /// Whether this transform or one up its parent chain changed after `stamp`.
    bool ChangedSince(Stamp stamp) const;
    /// The object leaves its parent without a change of its own (it is being destroyed): the
    /// kept world pose was the old chain's.
    void ForgetWorldPose() { posed_ = false; }

private:
    friend class PhysicsWorld;  // takes the moved transforms off its list
    void QueueAsMoved();
    // Setting a value a transform already holds leaves it unmoved: the caches of its world pose
    // stay good. Compared bit for bit, so that even a zero's sign counts as a change.
    template <class T>
    void SetLocal(T& field, const T& value) {
        if (math::SameBits(field, value)) return;
        field = value;
        MarkChanged();
    }

    // The kept world pose, brought up to date first: most objects stand still under parents
    // that stand still, so a world query is mostly a check of stamps up the chain, and only the
    // links that changed are multiplied again (in the order a fresh walk would, bit for bit).
    const Pose& Posed() const;

    GameObject* owner_;
    Stamp* clock_;  // the world's
    Stamp changed_ = 0;
    bool queuedAsMoved_ = false;      // on the physics world's list of moved objects
    mutable bool posed_ = false;      // pose_ was computed (under the present parent)
    mutable Stamp posedAt_ = 0;       // the world's clock when it was
    mutable Stamp chainChanged_ = 0;  // the newest change up the chain at the last check
    mutable Pose pose_{};
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
};

}  // namespace fps
