/*
 * Turns one argument of a native call into text by visiting the variant, with the branch for each
 * alternative chosen at compile time.
 */
#include "platform/device_bridge.h"

#include <type_traits>

namespace fps {

std::string DeviceArgText(const DeviceArg& arg) {
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, int>) {
                return std::to_string(value);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else {
                std::string text = "[";
                for (size_t i = 0; i < value.size(); ++i) {
                    // The comma goes before every element but the first, so an empty array gives
                    // [].
                    if (i > 0) text += ',';
                    text += value[i];
                }
                text += ']';
                return text;
            }
        },
        arg);
}

}  // namespace fps
