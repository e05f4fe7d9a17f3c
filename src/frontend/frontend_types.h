/*
 * Declares the front end's type registration, with TypeRegistry only forward declared.
 */
#pragma once

namespace fps {

class TypeRegistry;

void RegisterFrontendTypes(TypeRegistry& registry);

}  // namespace fps
