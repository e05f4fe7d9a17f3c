#include "frontend/frontend_types.h"

#include "platform/reflect/type_registry.h"

namespace fps {

void RegisterFrontendTypes(TypeRegistry& registry) {
    (void)registry;
}

}  // namespace fps
