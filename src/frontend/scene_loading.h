#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// A level button's placeholder handler that scenes may still bind; it does nothing.
class SceneLoading final : public Component {
public:
    static void Describe(Builder<SceneLoading>& type);

    void LvOne();
};

}  // namespace fps
