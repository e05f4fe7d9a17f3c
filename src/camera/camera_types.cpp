/*
 * Makes CameraControl known to the type registry under its own class name.
 */
#include "camera/camera_types.h"

#include "camera/camera_control.h"
#include "platform/reflect/type_registry.h"

namespace fps {

void RegisterCameraTypes(TypeRegistry& registry) {
    registry.Register<CameraControl>("CameraControl");
}

}  // namespace fps
