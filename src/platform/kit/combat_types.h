#pragma once

namespace fps {

class TypeRegistry;

/// The shooter kit's combat side: player vitals, weapon set, weapons, NPC health.
void RegisterKitCombatTypes(TypeRegistry& registry);

}  // namespace fps
