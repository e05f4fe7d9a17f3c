#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace fps {

class Collider;
class GameObject;
template <class T>
class Builder;

/// One hit of a ray or sphere cast. The references read as none once the collider or its
/// object is destroyed.
struct RaycastHit {
    Vec3 point{0.0f};    ///< where the ray (or the swept sphere's surface) touched
    Vec3 normal{0.0f};   ///< surface normal at the hit, facing the cast
    float distance = 0;  ///< metres along the cast direction from its origin
    Ref<Collider> collider;
    Ref<GameObject> object;

    /// Prints (and reads) as a record, so a component may keep hits in a registered field.
    static void Describe(Builder<RaycastHit>& type);
};

/// A body overlapping another: move the body by normal × depth to separate them.
struct Contact {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  ///< unit, pointing from the other collider towards the body
    float depth = 0;    ///< metres, > 0
    Ref<Collider> other;
};

}  // namespace fps
