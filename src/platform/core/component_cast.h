#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"

namespace fps::component_cast {

/// A dense number (from 1) for each C++ type of component, given when a component joins an
/// object; 0 marks a component that has not joined one.
std::uint32_t IndexOf(const std::type_info& type);

inline constexpr std::ptrdiff_t kUnknown = std::numeric_limits<std::ptrdiff_t>::min();
inline constexpr std::ptrdiff_t kNotA = std::numeric_limits<std::ptrdiff_t>::max();

/// For each component type number: how to get from a Component of that type to its T, or
/// kNotA, or kUnknown until first asked. Main thread only, like the rest of the engine.
template <class T>
std::vector<std::ptrdiff_t>& OffsetsTo() {
    static std::vector<std::ptrdiff_t> offsets;
    return offsets;
}

/// The component as a T, or null: what dynamic_cast answers, asked once per pair of types and
/// then read from a table (a dynamic_cast compares type names across libraries, and lookups
/// run many times a frame).
template <class T>
T* As(Component* component) {
    using Plain = std::remove_cv_t<T>;  // const T shares T's table
    if constexpr (std::is_same_v<Plain, Component>) {
        return component;
    } else {
        const std::uint32_t index = component->castIndex_;
        if (index == 0) return dynamic_cast<Plain*>(component);
        std::vector<std::ptrdiff_t>& offsets = OffsetsTo<Plain>();
        if (index >= offsets.size()) offsets.resize(index + 1, kUnknown);
        std::ptrdiff_t& offset = offsets[index];
        if (offset == kUnknown) {
            Plain* cast = dynamic_cast<Plain*>(component);
            offset =
                cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component) : kNotA;
        }
        if (offset == kNotA) return nullptr;
        return reinterpret_cast<Plain*>(reinterpret_cast<char*>(component) + offset);
    }
}

}  // namespace fps::component_cast
