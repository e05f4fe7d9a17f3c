#include "platform/physics/physics_types.h"

#include "platform/physics/collider.h"
#include "platform/reflect/type_registry.h"

namespace fps {

namespace {

// The physics world takes a shape only when told it changed: a field set by name (a script, a
// scene override on a live object) tells it.
template <class T>
void RegisterCollider(TypeRegistry& registry, const char* name) {
    if (registry.Find(name)) return;  // already registered, and its fields already tell
    for (FieldInfo& field : registry.Register<T>(name).fields) {
        field.read = [read = std::move(field.read)](void* target, const FieldValue& value,
                                                    const ReadContext& context,
                                                    std::string& error) {
            if (!read(target, value, context, error)) return false;
            static_cast<Collider*>(static_cast<Component*>(target))->MarkChanged();
            return true;
        };
    }
}

}  // namespace

void RegisterPhysicsTypes(TypeRegistry& registry) {
    RegisterCollider<BoxCollider>(registry, "BoxCollider");
    RegisterCollider<SphereCollider>(registry, "SphereCollider");
    RegisterCollider<CapsuleCollider>(registry, "CapsuleCollider");
    RegisterCollider<MeshCollider>(registry, "MeshCollider");
}

}  // namespace fps
