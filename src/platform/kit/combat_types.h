#pragma once

namespace fps {

class TypeRegistry;

/// The shooter kit's combat side: player vitals, weapon set, weapons, NPC health, waypoint
/// groups, the use action and move triggers.
void RegisterKitCombatTypes(TypeRegistry& registry);

}  // namespace fps
