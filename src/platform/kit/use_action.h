#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/layer_mask.h"
#include "platform/reflect/type_info.h"

namespace fps {

class FriendMoveOrder;
class InputMapper;

/// The player's use button ("Use"): each press casts a ray from the view (the main camera
/// rig, else this object) along its forward. A friend it meets that accepts commands is
/// commanded; a level surface it meets (layers 0 and 10) sends the following friends there by
/// the scene's move order. The ray stops at the first level surface or NPC body (an NPC that
/// takes no commands ends the press there); triggers and the player's own colliders are not
/// met.
class UseAction final : public Component {
public:
    float reach = 500;             ///< metres the ray reaches, > 0
    Ref<InputMapper> inputMapper;  ///< the player's controls; found on this object when empty
    Ref<Component> moveOrder;      ///< the FriendMoveOrder; found in the scene when empty
    Ref<GameObject> lastUsed;      ///< what the last press met; none for nothing in reach

    /// Level surfaces and NPC bodies: what the ray can meet.
    static constexpr LayerMask kUseMask = LayerMask::LevelGeometry().With(layers::kNPC);

    static void Describe(Builder<UseAction>& type);

    void Update() override;

    /// One press of the use button.
    void Use();

private:
    FriendMoveOrder* FindMoveOrder();
};

}  // namespace fps
