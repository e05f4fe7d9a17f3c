#include "platform/physics/physics_types.h"

#include "platform/physics/collider.h"
#include "platform/reflect/type_registry.h"

namespace fps {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
}

}  // namespace fps
