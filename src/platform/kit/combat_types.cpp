#include "platform/kit/kit_types.h"
#include "platform/reflect/type_registry.h"

namespace fps {

void RegisterKitCombatTypes(TypeRegistry& registry) {
    (void)registry;
}

}  // namespace fps
