#pragma once

namespace fps {

class TypeRegistry;

/// Registers the engine layer's own component types (UI, audio, animation, physics, the kits).
void RegisterPlatformTypes(TypeRegistry& registry);

}  // namespace fps
