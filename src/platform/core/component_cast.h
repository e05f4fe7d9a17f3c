#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "platform/core/component.h"

namespace fps::component_cast {

/// A dense number (from 1) for each C++ type of component, given when a component joins an
/// object; 0 marks a component that has not joined one.
std::uint32_t IndexOf(const std::type_info& type);

/// Component type numbers below this are cast through a table; those above (a program with
/// more types than any game has) by a dynamic_cast each time.
inline constexpr std::uint32_t kCastTableSize = 256;

/// An entry of a cast table: 0 until first asked, kNotA, or the offset from a Component of that
/// type to its T shifted left with the lowest bit set.
inline constexpr std::ptrdiff_t kNotA = 2;

/// For each component type number, how to get from a Component of that type to its T. Shared by
/// every thread: an entry is written once per process with what any thread would write, so
/// relaxed loads and stores suffice, and a load costs what a plain one does.
template <class T>
inline std::atomic<std::ptrdiff_t> offsetsTo[kCastTableSize] = {};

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
        if (index == 0 || index >= kCastTableSize) return dynamic_cast<Plain*>(component);
        std::atomic<std::ptrdiff_t>& entry = offsetsTo<Plain>[index];
        std::ptrdiff_t known = entry.load(std::memory_order_relaxed);
        if (known == 0) {
            Plain* cast = dynamic_cast<Plain*>(component);
            known =
                cast ? (reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component)) * 2 + 1
                     : kNotA;
            entry.store(known, std::memory_order_relaxed);
        }
        if (known == kNotA) return nullptr;
        return reinterpret_cast<Plain*>(reinterpret_cast<char*>(component) + (known >> 1));
    }
}

}  // namespace fps::component_cast
