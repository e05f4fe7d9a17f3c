#pragma once

namespace fps {

class TypeRegistry;

/// The shooter kit's movement side: walker, mouse look, aim, sway, body, bobs, input mapper...
void RegisterKitMovementTypes(TypeRegistry& registry);

}  // namespace fps
