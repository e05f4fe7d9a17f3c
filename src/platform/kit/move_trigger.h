#pragma once

#include "platform/core/component.h"
#include "platform/core/found_components.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/reflect/type_info.h"

namespace fps {

class Collider;
class PlayerWalker;

/// A trigger volume (a trigger collider on the same object) that leads an NPC: the first time
/// the player's body enters it, `npcToMove` stops following the player, is sent to
/// `movePosition` (running or walking as `runToGoal` says) and marked as followed; once it stands
/// there the mark clears and it turns towards `lookAt` (the player when none) with RotateTowards(…,
/// 10, 2, false). An NPC sent elsewhere before it arrives is let go without the turn.
/// `nextTrigger`, when set, is activated as this one fires, so a chain of triggers, each laid out
/// where the last one leaves the NPC, leads it along a route ahead of the player.
class MoveTrigger final : public Component {
public:
    Ref<GameObject> npcToMove;     ///< an NPC that takes orders (an OrderableNPC on it)
    Ref<GameObject> movePosition;  ///< where it is sent; none: this trigger's own position
    bool runToGoal = true;         ///< run there (else walk)
    Ref<GameObject> lookAt;        ///< what it faces once there; none: the player
    Ref<GameObject> nextTrigger;   ///< the next link of a chain, activated when this one fires
    bool triggered = false;        ///< it has fired; a trigger fires once

    static constexpr float kTurnSpeed = 10;       ///< RotateTowards factor per second
    static constexpr float kTurnSeconds = 2;      ///< longest turn
    static constexpr float kArrivalCheck = 0.3f;  ///< seconds between looks at the NPC

    static void Describe(Builder<MoveTrigger>& type);

    void Start() override;
    void Update() override;

    /// Fires the trigger as if the player had entered it (scripts); does nothing once fired.
    void Fire();

private:
    Routine Lead(Ref<GameObject> led, Vec3 goal);
    bool PlayerInside() const;

    Ref<Collider> volume_;
    mutable KeptComponent<PlayerWalker> walker_;  // the player's, read every frame
};

}  // namespace fps
