#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// Splash loader: three seconds after it starts, replaces the splash with the main menu at once.
class loading final : public Component {
public:
    static void Describe(Builder<loading>& type);

    void Start() override;
    void load_method();
};

}  // namespace fps
