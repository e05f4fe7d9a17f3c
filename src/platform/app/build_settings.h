#pragma once

#include <string>
#include <string_view>

#include "platform/core/field_value.h"

namespace fps {

/// Settings of the build (ad identifiers, store page addresses), read from a JSON file under
/// content/ so that no identifier is a literal in code. Keys are dotted paths: "ads.bannerOpenId".
class BuildSettings {
public:
    /// False with the reason in `error`; the settings keep their earlier values.
    bool Load(const std::string& path, std::string& error);
    void SetString(std::string_view key, std::string value);

    /// The text at the key, or `fallback` (with an error line) when the file has none.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;

private:
    FieldValue root_;
    std::string path_;
};

}  // namespace fps
