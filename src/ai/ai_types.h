#pragma once

namespace fps {

class TypeRegistry;

/// The enemy AI's component types: AI, NPCGun, NPCRegistry, NPCSpawner.
void RegisterAiTypes(TypeRegistry& registry);

}  // namespace fps
