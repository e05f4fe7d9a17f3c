#pragma once

namespace fps {

class TypeRegistry;

/// Registers every component type of the engine layer and the game, once per registry.
void RegisterGameTypes(TypeRegistry& registry);

/// The registry with every type, built on first use and kept for the life of the process.
const TypeRegistry& GameTypes();

}  // namespace fps
