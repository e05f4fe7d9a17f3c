/*
 * Holds a JSON tree and walks it by dotted keys, one object level per part. Load replaces the
 * whole tree, so values from SetString last only if set after it.
 */
#include "platform/app/build_settings.h"

#include "platform/log/log.h"

namespace fps {

namespace {
// For "ads.bannerOpenId" the first pass takes "ads" and leaves "bannerOpenId"; the second takes
// that and leaves an empty key, ending the walk. A missing member or a non-object on the way gives
// null.
const FieldValue* Lookup(const FieldValue& root, std::string_view key) {
    const FieldValue* node = &root;
    while (node && !key.empty()) {
        std::string_view part = key.substr(0, key.find('.'));
        key = part.size() < key.size() ? key.substr(part.size() + 1) : std::string_view{};
        node = node->kind == FieldValue::Kind::Object ? node->Member(part) : nullptr;
    }
    return node;
}
}  // namespace

bool BuildSettings::Load(const std::string& path, std::string& error) {
    // Parsed into a local first, so a failure leaves the current tree and path untouched.
    FieldValue root;
    if (!ReadJsonFile(path, root, error)) return false;
    if (root.kind != FieldValue::Kind::Object) {
        error = path + ": expected a JSON object";
        return false;
    }
    root_ = std::move(root);
    path_ = path;
    return true;
}

void BuildSettings::SetString(std::string_view key, std::string value) {
    if (root_.kind != FieldValue::Kind::Object) root_.kind = FieldValue::Kind::Object;
    FieldValue* node = &root_;
    while (true) {
        std::string_view part = key.substr(0, key.find('.'));
        bool last = part.size() == key.size();
        FieldValue* next = const_cast<FieldValue*>(node->Member(part));
        if (!next) {
            node->members.emplace_back(std::string(part), FieldValue{});
            // Taken after the insertion, since growing the list may move its elements.
            next = &node->members.back().second;
        }
        if (last) {
            *next = FieldValue::String(std::move(value));
            return;
        }
        // A plain value in the middle of the path gives way to an object: setting "a.b" discards a
        // text stored at "a".
        if (next->kind != FieldValue::Kind::Object) {
            *next = FieldValue{};
            next->kind = FieldValue::Kind::Object;
        }
        node = next;
        key = key.substr(part.size() + 1);
    }
}

std::string BuildSettings::GetString(std::string_view key, std::string_view fallback) const {
    const FieldValue* value = Lookup(root_, key);
    // A number or an object at the key counts as missing too.
    if (!value || value->kind != FieldValue::Kind::String) {
        Log::Error("setting '{}' is missing from {}", key, path_.empty() ? "the settings" : path_);
        return std::string(fallback);
    }
    return value->text;
}

}  // namespace fps
