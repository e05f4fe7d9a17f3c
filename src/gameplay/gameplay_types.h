/*
 * Declares the single call that registers the gameplay component types.
 */
#pragma once

namespace fps {

class TypeRegistry;

void RegisterGameplayTypes(TypeRegistry& registry);

}  // namespace fps
