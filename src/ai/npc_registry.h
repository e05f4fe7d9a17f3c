#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/kit/npc_orders.h"
#include "platform/reflect/type_info.h"

namespace fps {

class AI;

/// The scene's list of NPCs, on the object "NPC Manager": each NPC appends itself when it starts
/// and leaves at its death, when the spawn chance removes it, and when it is destroyed, so the
/// search never meets a destroyed NPC. The list keeps registration order.
///
/// The closest-target search reads the candidates' positions and factions from a flat copy
/// taken once per frame (at the frame's first search), so it is one tight pass over contiguous
/// memory rather than a walk through the object graph per candidate.
class NPCRegistry final : public Component, public FriendMoveOrder {
public:
    static void Describe(Builder<NPCRegistry>& type);

    void OnDestroy() override;

    /// Appends `npc` unless it is listed already.
    void Register(AI& npc);
    /// Takes `npc` out of the list; nothing happens when it is not in it.
    void Unregister(const AI& npc);
    bool Contains(const AI& npc) const;
    int count() const { return static_cast<int>(npcs_.size()); }
    /// The listed NPCs in registration order.
    const std::vector<AI*>& npcs() const { return npcs_; }
    std::vector<Ref<AI>> Listed() const;

    /// Sets `seeker`'s target for its next pass: the player when the player is within the player
    /// range and strictly closer than every hostile NPC (or when the seeker hunts), else the
    /// closest hostile NPC strictly within `range`, registered earliest among equals; nothing
    /// changes when there is neither. The player range is `range`, times the seeker's
    /// sneakRangeMod for a crouching player (and × 0.75 more when prone) unless it heard the
    /// player.
    void FindClosestTarget(AI& seeker, Vec3 position, float range, int faction);
    /// The hostile NPC closest to `position` strictly within `range` (the same pass as above,
    /// without the player); null when there is none.
    AI* ClosestHostile(const AI& seeker, Vec3 position, float range, int faction,
                       float* distance = nullptr);

    /// The player's move order to `point` (npc_move_order.cpp): every listed NPC of faction 1
    /// that is not led by move triggers and follows the player or is already on an ordered move
    /// runs there (GoToPosition(point, true)) and stops following; the first of them with a
    /// move reply answers, the others keep quiet.
    void MoveOrder(Vec3 point) override;

private:
    struct Candidate {
        Vec3 position;
        std::uint32_t factionBit;  // 1 << faction, 0 for factions outside 0..31
        AI* npc;
    };
    void Refresh();

    std::vector<AI*> npcs_;            // registration order; entries leave before they die
    std::vector<Candidate> snapshot_;  // positions and factions, in the order of npcs_
    std::uint64_t snapshotFrame_ = ~0ull;
    bool snapshotStale_ = true;
};

}  // namespace fps
