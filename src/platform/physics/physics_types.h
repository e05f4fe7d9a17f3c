#pragma once

namespace fps {

class TypeRegistry;

/// The collider components: BoxCollider, SphereCollider, CapsuleCollider, MeshCollider.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace fps
