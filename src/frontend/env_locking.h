#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// The jungle and mountain environment choices, locked or unlocked by "JungleLevels" and
/// "MountLevels".
class EnvLocking final : public Component {
public:
    Ref<GameObject> JungleLocked;
    Ref<GameObject> JungleUnlocked;
    Ref<GameObject> MountLocked;
    Ref<GameObject> MountUnlocked;

    static void Describe(Builder<EnvLocking>& type);

    void Start() override;
    void Update() override;
};

}  // namespace fps
