/*
 * Turns numbers into their shortest exact text, quotes strings as JSON, follows object paths and
 * reads actions. Reference reading takes two steps: the path yields an object and perhaps a type
 * name, and that name then picks a component on the object. Failures come back as a null or false
 * result with a message in error, except in the component search, which just returns null.
 */
#include "platform/reflect/codec.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/reflect/type_info.h"

namespace fps {

namespace {
// Without a format, to_chars gives the fewest digits that read back as the same N. That is why
// float has its own overload: 0.1f prints as 0.1, but widened to double it would print as
// 0.10000000149011612.
template <class N>
std::string ShortestText(N value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return std::to_string(value);
    std::string text(buffer, end);
    // Negative zero prints as plain 0.
    return text == "-0" ? "0" : text;
}
}  // namespace

std::string FormatNumber(double value) {
    return ShortestText(value);
}
std::string FormatNumber(float value) {
    return ShortestText(value);
}

std::string Quote(std::string_view text) {
    // The library escapes control characters too; bytes that are not UTF-8 become U+FFFD
    // rather than an exception.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ReferenceText(const GameObject* object) {
    return object ? object->Path() : "none";
}

GameObject* ResolveReference(const FieldValue& value, const ReadContext& context,
                             std::string& componentType, std::string& error) {
    if (value.kind != FieldValue::Kind::String) {
        error = "expected an object path, got " + value.KindName();
        return nullptr;
    }
    std::string_view path = value.text;
    // The last colon splits, so "Hall/Door:Lever" gives the path "Hall/Door" and the type "Lever".
    // Without a colon componentType stays as the caller passed it.
    if (auto colon = path.rfind(':'); colon != std::string_view::npos) {
        componentType = std::string(path.substr(colon + 1));
        path = path.substr(0, colon);
    }
    GameObject* object = context.FindObject(path);
    if (!object) error = "the path '" + std::string(path) + "' leads nowhere";
    return object;
}

Component* FindComponentByTypeName(const GameObject& object, std::string_view typeName,
                                   const ReadContext&) {
    for (const auto& component : object.components()) {
        // Destroyed components may still be in the list, so they are passed over before the name
        // is compared.
        if (component->isDestroyed()) continue;
        if (component->type() && component->type()->name == typeName) return component.get();
    }
    return nullptr;
}

bool Codec<Action>::Read(const FieldValue& v, Action& out, const ReadContext&, std::string& error) {
    if (v.kind == FieldValue::Kind::Null ||
        (v.kind == FieldValue::Kind::String && v.text.empty())) {
        out = nullptr;
        return true;
    }
    // A lone "@" names nothing and falls through to the error.
    if (v.kind == FieldValue::Kind::String && v.text.size() > 1 && v.text.front() == '@') {
        std::string line = "action " + v.text.substr(1);
        // The line is captured by value because the action may run long after the field value is
        // gone.
        out = [line] { Log::Info(line); };
        return true;
    }
    error = "expected an action written @NAME, got '" + v.text + "'";
    return false;
}

}  // namespace fps
