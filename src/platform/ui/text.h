/*
 * Holds the content, colour and font size of a text component and registers these fields by name
 * in `Describe`; the class itself neither draws nor range-checks them.
 */
#pragma once

#include <string>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// A line of on-screen text.
class Text final : public Component {
public:
    std::string text;
    Color color = Color::White();
    int fontSize = 14;  ///< points, > 0

    static void Describe(Builder<Text>& type) {
        type.Field("text", &Text::text)
            .Field("color", &Text::color)
            .Field("fontSize", &Text::fontSize);
    }
};

}  // namespace fps
