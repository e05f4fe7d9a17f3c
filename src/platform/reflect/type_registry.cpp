/*
 * Owns the type descriptions and finds them by name or by C++ type, through two indexes that point
 * into the owned list.
 */
#include "platform/reflect/type_registry.h"

namespace fps {

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cppType = type;
    // The indexes point at the heap object, which stays put as types_ grows; emplace keeps the
    // first entry when a name or type repeats.
    TypeInfo& added = *info;
    types_.push_back(std::move(info));
    byName_.emplace(added.name, &added);
    byType_.emplace(type, &added);
    return added;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

void TypeRegistry::ResetStatics() const {
    for (const auto& type : types_) {
        for (const StaticInfo& field : type->statics)
            field.reset();
    }
}

}  // namespace fps
