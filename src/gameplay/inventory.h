#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// A marker without behaviour (not the weapon-selection scene of the same name).
class Inventory final : public Component {
public:
    static void Describe(Builder<Inventory>&) {}
};

}  // namespace fps
