#pragma once

#include "platform/core/math.h"

namespace fps {

class GameObject;

/// Position, rotation and scale of a scene object, relative to its parent. World values are
/// computed from the parent chain when asked for, so moving a parent moves its children.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position) { localPosition_ = position; }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat rotation) { localRotation_ = rotation; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale) { localScale_ = scale; }
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation_ = math::FromEuler(degrees); }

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
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    /// Turns by Euler angles in local space.
    void Rotate(Vec3 degrees) { localRotation_ = localRotation_ * math::FromEuler(degrees); }
    void Translate(Vec3 worldOffset) { SetPosition(position() + worldOffset); }
    void LookAt(Vec3 worldPoint, Vec3 up = math::kUp);

private:
    GameObject* owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
};

}  // namespace fps
