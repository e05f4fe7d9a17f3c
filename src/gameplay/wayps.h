#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// Marks a waypoint object in the scene; it has no behaviour of its own.
class wayps final : public Component {
public:
    static void Describe(Builder<wayps>&) {}
};

}  // namespace fps
