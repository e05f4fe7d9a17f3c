#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// A component of the weapon screens without behaviour of its own.
class WeaponUnlock final : public Component {
public:
    static void Describe(Builder<WeaponUnlock>&) {}
};

}  // namespace fps
