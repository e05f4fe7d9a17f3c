#include "camera/camera_types.h"

#include "platform/reflect/type_registry.h"

namespace fps {

void RegisterCameraTypes(TypeRegistry& registry) {
    (void)registry;
}

}  // namespace fps
