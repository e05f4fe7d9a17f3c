#pragma once

namespace fps {

class TypeRegistry;

/// The navigation components: NavMeshSurface, NavMeshAgent.
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace fps
