#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/type_table.h"
#include "platform/reflect/type_info.h"

namespace fps {

// The table itself is core's (platform/core/type_table.h); registering a type by its Describe
// is reflection's part.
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
    info.IndexFields();
    return info;
}

}  // namespace fps
