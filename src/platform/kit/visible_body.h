#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

class MeshRenderer;

/// The player's own body as the player sees it: in first person only the arms mesh is drawn
/// and the full body and its weapon cast shadows only; in third person the full body and its
/// weapon are drawn and the arms are hidden. The camera rig puts back the first-person set-up
/// when third person ends and notes each switch of its orbit mode in `camModeSwitchedTime`.
class VisibleBody final : public Component {
public:
    Ref<MeshRenderer> fpBodyMesh;      ///< the first-person arms
    Ref<MeshRenderer> shadowBodyMesh;  ///< the full body
    Ref<MeshRenderer> weaponMesh;      ///< the weapon the full body holds
    float camModeSwitchedTime = 0;     ///< game time of the rig's last orbit-mode switch

    static void Describe(Builder<VisibleBody>& type);

    void Update() override;
};

}  // namespace fps
