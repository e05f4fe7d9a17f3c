#pragma once

#include <string>
#include <type_traits>

#include "platform/core/field_limit.h"
#include "platform/core/math.h"
#include "platform/core/type_table.h"
#include "platform/reflect/codec.h"

namespace fps {

/// The kinds of field a limit can be written for: numbers, and vectors held to it in each
/// coordinate.
template <class M>
concept Limitable = (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) ||
                    std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3>;

template <Limitable M>
bool WithinLimit(const M& value, const FieldLimit& limit) {
    if constexpr (std::is_arithmetic_v<M>) {
        return limit.Holds(static_cast<double>(value));
    } else {
        for (int i = 0; i < M::length(); ++i) {
            if (!limit.Holds(value[i])) return false;
        }
        return true;
    }
}

template <Limitable M>
M ClampedInto(const M& value, const FieldLimit& limit) {
    if constexpr (std::is_arithmetic_v<M>) {
        return static_cast<M>(limit.Clamp(static_cast<double>(value)));
    } else {
        M clamped = value;
        for (int i = 0; i < M::length(); ++i)
            clamped[i] = static_cast<float>(limit.Clamp(clamped[i]));
        return clamped;
    }
}

/// Brings a value just read back within its field's limit (clamped, or put back to `before`)
/// and tells the reader, which says where; false when it was outside.
template <Limitable M>
bool KeepWithinLimit(M& value, const M& before, const FieldLimit& limit, const std::string& field,
                     const ReadContext& context) {
    if (WithinLimit(value, limit)) return true;
    const std::string read = Codec<M>::Write(value);
    value = limit.Clamps() ? ClampedInto(value, limit) : before;
    context.OutsideLimit("field '" + field + "': " + read + " lies outside its limit [Limit: " +
                         limit.Text() + "]; " + Codec<M>::Write(value) + " is used");
    return false;
}

/// A number from a scene file that a number field's type cannot hold (1e300 for an int, 2.5
/// for a whole number, 1e39 for a float) is a slip like a value outside a limit: reported with
/// `error`, the field keeps what it held, and the scene plays on. Elsewhere it stays refused.
template <class M>
bool KeptOutsideItsType(const FieldValue& value, const M& kept, const std::string& field,
                        const ReadContext& context, const std::string& error) {
    if constexpr ((std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) || std::is_enum_v<M>) {
        if (!context.ChecksLimits() || value.kind != FieldValue::Kind::Number) return false;
        context.OutsideLimit("field '" + field + "': " + error + "; " + Codec<M>::Write(kept) +
                             " is used");
        return true;
    } else {
        (void)value, (void)kept, (void)field, (void)context, (void)error;
        return false;
    }
}

}  // namespace fps
