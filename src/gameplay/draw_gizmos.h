#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// A marker for level designers: a scene editor draws a solid red sphere of radius 1 at the
/// object while it is selected. The running game draws nothing.
class DrawGizmos final : public Component {
public:
    static void Describe(Builder<DrawGizmos>&) {}
};

}  // namespace fps
