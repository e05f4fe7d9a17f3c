/*
 * Registers the four AI component types with the type registry, each under a string equal to its
 * class name.
 */
#include "ai/ai_types.h"

#include "ai/ai.h"
#include "ai/npc_gun.h"
#include "ai/npc_registry.h"
#include "ai/npc_spawner.h"
#include "platform/reflect/type_registry.h"

namespace fps {

void RegisterAiTypes(TypeRegistry& registry) {
    registry.Register<AI>("AI");
    registry.Register<NPCGun>("NPCGun");
    registry.Register<NPCRegistry>("NPCRegistry");
    registry.Register<NPCSpawner>("NPCSpawner");
}

}  // namespace fps
