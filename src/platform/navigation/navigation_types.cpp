/*
 * Makes the navigation surface and agent components known to a type registry, each under its class
 * name as text.
 */
#include "platform/navigation/navigation_types.h"

#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/reflect/type_registry.h"

namespace fps {

void RegisterNavigationTypes(TypeRegistry& registry) {
    registry.Register<NavMeshSurface>("NavMeshSurface");
    registry.Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace fps
