#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/reflect/type_info.h"

namespace fps {

class PhysicsWorld;

/// The shape of a collider in its object's space, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};                              ///< box: full extents
    float radius = 0.5f;                          ///< sphere, capsule
    float height = 2.0f;                          ///< capsule: end to end, caps included
    int axis = 1;                                 ///< capsule: 0 x, 1 y, 2 z
    const std::vector<Vec3>* vertices = nullptr;  ///< mesh
    const std::vector<int>* triangles = nullptr;  ///< mesh: three vertex indices a triangle
    std::size_t vertexCount = 0;
    std::size_t triangleIndexCount = 0;
    std::uint32_t meshVersion = 0;

    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

/// A solid (or trigger) volume on a scene object, in the physics world while it is enabled and
/// its object active. Its layer is the object's layer. Its pose follows the object's transform:
/// the physics world picks up moves before every query. Shape fields set by name (a scene file,
/// a script) are taken at the next query; set in code, call MarkChanged after (fields set in the
/// frame the collider was added are taken anyway, at the first query of the next frame).
class Collider : public Component {
public:
    ~Collider() override;

    /// A trigger marks a volume (water, a zone): queries and contacts pass through it, and
    /// OverlapSphere finds it only when asked to.
    bool isTrigger = false;
    /// Offset of the shape from the object's origin, in the object's space.
    Vec3 center{0.0f};

    static void Describe(Builder<Collider>& type);

    void OnEnable() override;
    void OnDisable() override;

    virtual ColliderShape Shape() const = 0;
    /// Makes the next query take this collider's shape fields anew.
    virtual void MarkChanged();
    /// The shape's centre in world space.
    Vec3 WorldCenter() const;

private:
    friend class PhysicsWorld;
    // the collider's Bullet state, held by the physics world: a slot in its table of bodies
    std::uint32_t bodyIndex_ = 0;
    std::uint32_t bodyGeneration_ = 0;
    PhysicsWorld* physics_ = nullptr;
    bool queuedAsChanged_ = false;  // listed for its shape to be taken at the next query
};

/// A box of `size` (full extents) around `center`.
class BoxCollider final : public Collider {
public:
    Vec3 size{1.0f};  ///< metres, each >= 0

    static void Describe(Builder<BoxCollider>& type);
    ColliderShape Shape() const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  ///< metres, >= 0; scaled by the largest axis of the object's scale

    static void Describe(Builder<SphereCollider>& type);
    ColliderShape Shape() const override;
};

/// A capsule along one axis of its object: `height` from end to end, caps included.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;  ///< metres, >= 0
    float height = 2.0f;  ///< metres; below 2 × radius the capsule is a sphere
    int direction = 1;    ///< 0 x, 1 y, 2 z

    static void Describe(Builder<CapsuleCollider>& type);
    ColliderShape Shape() const override;
};

/// A triangle mesh, for level geometry that does not move much. Call MarkChanged after
/// editing `vertices` or `triangles` in code (scene files need not): the mesh is rebuilt only
/// then.
class MeshCollider final : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  ///< three indices into `vertices` a triangle

    static void Describe(Builder<MeshCollider>& type);
    ColliderShape Shape() const override;
    void MarkChanged() override {
        ++version_;
        Collider::MarkChanged();
    }

private:
    std::uint32_t version_ = 0;
};

}  // namespace fps
