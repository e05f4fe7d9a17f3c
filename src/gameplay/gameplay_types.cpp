#include "gameplay/gameplay_types.h"

#include "platform/reflect/type_registry.h"

namespace fps {

void RegisterGameplayTypes(TypeRegistry& registry) {
    (void)registry;
}

}  // namespace fps
