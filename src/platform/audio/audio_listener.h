#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// The ears of the scene; sound is heard while an enabled listener is active. With none, the
/// game is silent.
class AudioListener final : public Component {
public:
    static void Describe(Builder<AudioListener>& type) {
        type.ReadOnly("enabled", &AudioListener::enabled);
    }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fps
