#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/reflect/type_info.h"

namespace fps {

/// The one table of component types: the scene loader creates components by name from it, and
/// button bindings, message delivery, delayed calls and the scenario runner find fields and
/// operations in it.
class TypeRegistry {
public:
    /// Registers T under `name`, filling its fields and operations from T::Describe when T has
    /// one. Registering a name twice replaces nothing and returns the first registration.
    template <class T>
    TypeInfo& Register(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const std::vector<std::unique_ptr<TypeInfo>>& All() const { return types_; }
    /// Puts every class-wide field back to its value at registration (a restart of the game).
    void ResetStatics() const;

private:
    TypeInfo& Add(std::string name, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

template <class T>
TypeInfo& TypeRegistry::Register(std::string name) {
    if (const TypeInfo* existing = Find(name)) return const_cast<TypeInfo&>(*existing);
    TypeInfo& info = Add(std::move(name), typeid(T));
    info.create = [] { return std::unique_ptr<Component>(new T()); };
    // a type that declares its own Update or LateUpdate gets a place in the frame's lists
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    if constexpr (Describable<T>) {
        Builder<T> builder(info);
        T::Describe(builder);
    }
    return info;
}

}  // namespace fps
