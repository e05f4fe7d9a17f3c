/*
 * Declares the camera type registration, with TypeRegistry only forward declared.
 */
#pragma once

namespace fps {

class TypeRegistry;

void RegisterCameraTypes(TypeRegistry& registry);

}  // namespace fps
