/*
 * Converts between parsed field values and typed C++ values, with one Codec specialisation chosen
 * at compile time by the field's type. Read checks the value's kind, fills out and returns true,
 * or returns false with a reason in error; Write produces the printed text. Lists and optionals
 * hand their contents to the codec of the inner type, and references go through the ReadContext to
 * find live objects. Inside a list, NestedText wraps what Write returns so that the items print as
 * JSON.
 */
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/action.h"
#include "platform/core/color.h"
#include "platform/core/field_value.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/type_table.h"

namespace fps {

/// Names of an enum's values, in value order from 0. Specialise for each enum a scene or a
/// script may name:  template <> struct EnumNames<AdsType> { static constexpr std::array ... };
template <class E>
struct EnumNames;

// The EnumNames specialisation must be visible before the enum's codec is first used, since this
// test decides between the named codec and the plain number one.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

template <class T>
class Builder;

// A type qualifies through a static Describe that accepts a Builder for that same type.
template <class R>
concept Record = requires(Builder<R>& builder) {
    R::Describe(builder);
};

std::string FormatNumber(double value);
std::string FormatNumber(float value);
// The result includes the surrounding quotes, so it can be placed straight into JSON text.
std::string Quote(std::string_view text);
/// The object path a reference prints as, or "none".
std::string ReferenceText(const GameObject* object);
/// Resolves "path" or "path:Type"; sets error and returns null when it leads nowhere.
GameObject* ResolveReference(const FieldValue& value, const ReadContext& context,
                             std::string& componentType, std::string& error);
// Returns the first live component whose type name matches exactly, or null.
Component* FindComponentByTypeName(const GameObject& object, std::string_view typeName,
                                   const ReadContext& context);

// The primary template is left undefined, so a field of an unsupported type fails to compile. The
// second parameter is there for the enable_if conditions of the specialisations below.
template <class T, class = void>
struct Codec;

/// Inside a list or a record a value prints as JSON: strings are quoted there.
template <class T>
std::string NestedText(const T& value);

template <>
struct Codec<bool> {
    static bool Read(const FieldValue& v, bool& out, const ReadContext&, std::string& error) {
        // Numbers are not taken as truth values: 0 and 1 are refused.
        if (v.kind != FieldValue::Kind::Bool)
            return (error = "expected true or false, got " + v.KindName(), false);
        out = v.boolean;
        return true;
    }
    static std::string Write(bool v) { return v ? "true" : "false"; }
};

template <class N>
struct Codec<N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>> {
    static bool Read(const FieldValue& v, N& out, const ReadContext&, std::string& error) {
        if (v.kind != FieldValue::Kind::Number)
            return (error = "expected a number, got " + v.KindName(), false);
        return NumberFits(v.number, out, error);
    }
    /// Converts only what N can hold: a cast of anything else is undefined behaviour.
    static bool NumberFits(double number, N& out, std::string& error) {
        if constexpr (std::is_integral_v<N>) {
            // NaN is turned away here as well, because it never equals itself. Infinity equals its
            // own floor and is caught by the range test below.
            if (number != std::floor(number))
                return (error = "expected a whole number, got " + FormatNumber(number), false);
            // both bounds are powers of two (or 0), so they are exact as doubles
            const double low = static_cast<double>(std::numeric_limits<N>::min());
            // One past the largest value, used as an exclusive limit: 2147483648 for a 32-bit int,
            // 256 for an unsigned byte. The maximum of a 64-bit type would round up when converted
            // to double, so comparing against it would let a value one too large through.
            const double pastHigh = std::ldexp(1.0, std::numeric_limits<N>::digits);
            if (number < low || number >= pastHigh)
                return (error = "expected a whole number from " +
                                std::to_string(std::numeric_limits<N>::min()) + " to " +
                                std::to_string(std::numeric_limits<N>::max()) + ", got " +
                                FormatNumber(number),
                        false);
        } else {
            // Only size matters here, not precision: 0.1 is accepted for a float and rounded to
            // the nearest one, while 1e39 is refused.
            if (!std::isfinite(number) ||
                std::abs(number) > static_cast<double>(std::numeric_limits<N>::max()))
                return (error = "expected a finite number, got " + FormatNumber(number), false);
        }
        out = static_cast<N>(number);
        return true;
    }
    static std::string Write(N v) {
        if constexpr (std::is_integral_v<N>) {
            return std::to_string(v);
        } else {
            // The overload follows N, so a float prints with float's digits rather than those of
            // its double value.
            return FormatNumber(v);
        }
    }
};

template <>
struct Codec<std::string> {
    static bool Read(const FieldValue& v, std::string& out, const ReadContext&,
                     std::string& error) {
        // A value marked fromText is accepted whatever kind it was parsed as, except null, and its
        // text is kept as it stands. A number whose text is "007" therefore stays "007" and does
        // not become "7".
        if (v.kind == FieldValue::Kind::String ||
            (v.fromText && v.kind != FieldValue::Kind::Null)) {
            out = v.text;
            return true;
        }
        error = "expected a string, got " + v.KindName();
        return false;
    }
    // Returned without quotes; NestedText adds them where the string sits inside a list.
    static std::string Write(const std::string& v) { return v; }
};

template <NamedEnum E>
struct Codec<E> {
    static bool Read(const FieldValue& v, E& out, const ReadContext&, std::string& error) {
        const auto& names = EnumNames<E>::names;
        if (v.kind == FieldValue::Kind::Number) {
            // a number past the names is a value the game may meet (and log)
            int number = 0;
            // Going through int refuses fractions and values outside int's range, but the number
            // is not compared with the count of names.
            if (!Codec<int>::NumberFits(v.number, number, error)) return false;
            out = static_cast<E>(number);
            return true;
        }
        if (v.kind == FieldValue::Kind::String) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                // The match is exact, including case, and the position in the list is the enum's
                // value.
                if (names[i] == v.text) {
                    out = static_cast<E>(i);
                    return true;
                }
            }
            return (error = "no value named '" + v.text + "'", false);
        }
        return (error = "expected a value name or number, got " + v.KindName(), false);
    }
    static std::string Write(E v) {
        Digits digits;
        return std::string(Text(v, digits));
    }
    /// What `Write` prints, without allocating: the name, or the number written in `digits`.
    using Digits = std::array<char, 12>;
    // The returned view points either into the names or into digits, so digits must outlive it.
    // Twelve characters are enough for the longest int, -2147483648, which takes eleven; no
    // terminator is written.
    static std::string_view Text(E v, Digits& digits) {
        const auto& names = EnumNames<E>::names;
        // A negative value becomes a huge index, fails the test below and prints as its number, so
        // -1 gives "-1".
        auto index = static_cast<std::size_t>(v);
        if (index < names.size()) return names[index];
        const auto end =
            std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<int>(v)).ptr;
        return {digits.data(), static_cast<std::size_t>(end - digits.data())};
    }
};

/// An enum without names reads and prints as its number.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E> && !NamedEnum<E>>> {
    // Shares the int codec's checks and messages, so a value name given as a string is refused
    // here.
    static bool Read(const FieldValue& v, E& out, const ReadContext& context, std::string& error) {
        int number = 0;
        if (!Codec<int>::Read(v, number, context, error)) return false;
        out = static_cast<E>(number);
        return true;
    }
    static std::string Write(E v) { return std::to_string(static_cast<int>(v)); }
};

// Fills out from a list of exactly N numbers, except that N of 4 also takes three, leaving the
// last element as the caller set it. Elements are stored as they are read, so a bad one later in
// the list leaves the earlier ones already replaced.
template <std::size_t N, class V>
bool ReadFloats(const FieldValue& v, V& out, const ReadContext&, std::string& error) {
    if (v.kind != FieldValue::Kind::Array || v.items.size() < N - (N == 4 ? 1 : 0) ||
        v.items.size() > N) {
        return (error = "expected a list of " + std::to_string(N) + " numbers, got " + v.KindName(),
                false);
    }
    for (std::size_t i = 0; i < v.items.size(); ++i) {
        if (v.items[i].kind != FieldValue::Kind::Number)
            return (error = "expected numbers in the list", false);
        float item = 0;
        if (!Codec<float>::NumberFits(v.items[i].number, item, error)) return false;
        out[static_cast<int>(i)] = item;
    }
    return true;
}

// Prints a compact JSON list with no spaces: a Vec2 of 0.5 and 2 gives "[0.5,2]".
template <std::size_t N, class V>
std::string WriteFloats(const V& v) {
    std::string text = "[";
    for (std::size_t i = 0; i < N; ++i) {
        if (i) text += ",";
        text += FormatNumber(static_cast<float>(v[static_cast<int>(i)]));
    }
    return text + "]";
}

template <>
struct Codec<Vec2> {
    static bool Read(const FieldValue& v, Vec2& out, const ReadContext& c, std::string& e) {
        return ReadFloats<2>(v, out, c, e);
    }
    static std::string Write(const Vec2& v) { return WriteFloats<2>(v); }
};

template <>
struct Codec<Vec3> {
    static bool Read(const FieldValue& v, Vec3& out, const ReadContext& c, std::string& e) {
        return ReadFloats<3>(v, out, c, e);
    }
    static std::string Write(const Vec3& v) { return WriteFloats<3>(v); }
};

template <>
struct Codec<Color> {
    static bool Read(const FieldValue& v, Color& out, const ReadContext& c, std::string& e) {
        // Starts opaque white so that a list of three keeps alpha at 1: [1,0,0] reads as solid
        // red. Reading into a local array also leaves out untouched when an item is bad.
        std::array<float, 4> rgba{1, 1, 1, 1};
        if (!ReadFloats<4>(v, rgba, c, e)) return false;
        out = {rgba[0], rgba[1], rgba[2], rgba[3]};
        return true;
    }
    static std::string Write(const Color& v) {
        return WriteFloats<4>(std::array<float, 4>{v.r, v.g, v.b, v.a});
    }
};

template <>
struct Codec<Ref<GameObject>> {
    // Null clears the reference. A ":Type" suffix is split off the path but has no effect here,
    // since the object itself is the target.
    static bool Read(const FieldValue& v, Ref<GameObject>& out, const ReadContext& context,
                     std::string& error) {
        std::string componentType;
        if (v.kind == FieldValue::Kind::Null) return (out = nullptr, true);
        GameObject* object = ResolveReference(v, context, componentType, error);
        if (!object) return false;
        out = object;
        return true;
    }
    static std::string Write(const Ref<GameObject>& v) { return ReferenceText(v.Get()); }
};

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Read(const FieldValue& v, Ref<T>& out, const ReadContext& context,
                     std::string& error) {
        if (v.kind == FieldValue::Kind::Null) return (out = nullptr, true);
        std::string componentType;
        GameObject* object = ResolveReference(v, context, componentType, error);
        if (!object) return false;
        T* found = nullptr;
        if (!componentType.empty()) {
            // The cast keeps the named component only if it really is a T; a component of another
            // type ends in the same error as a missing one.
            found = dynamic_cast<T*>(FindComponentByTypeName(*object, componentType, context));
        } else {
            found = object->GetComponent<T>();
        }
        if (!found)
            return (error = "the object at '" + v.text + "' has no component of the needed type",
                    false);
        out = found;
        return true;
    }
    // Only the object's path is printed, not the component's type, so reading the text back takes
    // whatever GetComponent finds for T.
    static std::string Write(const Ref<T>& v) {
        T* target = v.Get();
        return ReferenceText(target ? &target->gameObject() : nullptr);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static bool Read(const FieldValue& v, std::vector<T>& out, const ReadContext& context,
                     std::string& error) {
        if (v.kind != FieldValue::Kind::Array)
            return (error = "expected a list, got " + v.KindName(), false);
        // The list is built aside and moved into out only once each item has been read, so a
        // failure leaves the old list whole. T must be default constructible.
        std::vector<T> items(v.items.size());
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            if (!Codec<T>::Read(v.items[i], items[i], context, error)) {
                // Nested lists add one prefix per level, as in "item 2: item 0: no value named
                // 'X'", which leads to the exact spot.
                error = "item " + std::to_string(i) + ": " + error;
                return false;
            }
        }
        out = std::move(items);
        return true;
    }
    static std::string Write(const std::vector<T>& v) {
        std::string text = "[";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) text += ",";
            text += NestedText<T>(v[i]);
        }
        return text + "]";
    }
};

/// An optional field is absent until a value is read into it; absent prints as "none".
template <class T>
struct Codec<std::optional<T>> {
    static bool Read(const FieldValue& v, std::optional<T>& out, const ReadContext& context,
                     std::string& error) {
        // Null empties the optional itself and never reaches the inner codec, so an optional
        // reference becomes absent rather than present and empty.
        if (v.kind == FieldValue::Kind::Null) return (out.reset(), true);
        T value{};
        if (!Codec<T>::Read(v, value, context, error)) return false;
        out = std::move(value);
        return true;
    }
    static std::string Write(const std::optional<T>& v) { return v ? Codec<T>::Write(*v) : "none"; }
};

/// An action argument written "@NAME" logs "action NAME" when it runs; anything empty is the
/// empty action.
template <>
struct Codec<Action> {
    static bool Read(const FieldValue& v, Action& out, const ReadContext&, std::string& error);
    // The name given after "@" cannot be recovered from the stored action, so this text only tells
    // set from empty and does not read back.
    static std::string Write(const Action& v) { return v ? "action" : "none"; }
};

}  // namespace fps

namespace fps {

// Defined after the codecs it calls, while the early declaration lets the list codec use it.
template <class T>
std::string NestedText(const T& value) {
    // Strings are handled before the text is inspected, so a string holding "none" or starting
    // with "[" stays a quoted string.
    if constexpr (std::is_same_v<T, std::string>) {
        return Quote(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return Codec<T>::Write(value);
    } else {
        // lists, records and vectors already print as JSON; names, paths and enums are quoted
        std::string text = Codec<T>::Write(value);
        // The first character decides whether the text is already JSON: a Vec2 item goes in as
        // [1,2], not as a quoted string.
        if (!text.empty() && (text.front() == '[' || text.front() == '{')) return text;
        // Empty references, actions and optionals become JSON null, so a list with an empty
        // reference in the middle prints like ["A",null,"B"].
        if (text == "none") return "null";
        return Quote(text);
    }
}

}  // namespace fps
