#pragma once

#include "platform/core/math.h"

namespace fps {

/// An NPC as the player's orders reach it: the use action commands it, a move trigger sends it
/// somewhere and turns it. The game's AI implements it, so the kit needs nothing of the AI.
class OrderableNPC {
public:
    virtual ~OrderableNPC() = default;
    /// Whether the use action may command it (a friend of the player's side, enabled).
    virtual bool AcceptsCommands() const = 0;
    /// One press of the use button while the player aims at it.
    virtual void CommandNPC() = 0;
    /// Makes `position` (world space, metres) its post; it runs there when `runToPos`, walks
    /// there otherwise.
    virtual void GoToPosition(Vec3 position, bool runToPos) = 0;
    /// Stops it following the player, so that a post it is sent to is where it goes (a
    /// following NPC walks after the player and leaves a walking order's post alone).
    virtual void StopFollowing() = 0;
    /// Its post: where it stands watch or was last sent.
    virtual Vec3 Post() const = 0;
    /// Metres from its post within which it counts as there.
    virtual float ArrivalDistance() const = 0;
    /// Turns it towards `position` for at most `turnTimer` seconds, `rotationSpeed` a factor per
    /// second, as a fresh turn: the request to cancel turning that an earlier move order left
    /// behind does not end it. Does nothing while it already turns.
    virtual void TurnTowards(Vec3 position, float rotationSpeed, float turnTimer) = 0;
    /// A move trigger leads it (true from the order until it arrives).
    virtual void SetFollowed(bool followed) = 0;
};

/// What sends the player's friends to a spot of the level when the player uses it (the scene's
/// NPC registry implements it).
class FriendMoveOrder {
public:
    virtual ~FriendMoveOrder() = default;
    /// Sends every friend that follows the player, or is already on an ordered move, to `point`
    /// (world space); one of them answers.
    virtual void MoveOrder(Vec3 point) = 0;
};

}  // namespace fps
