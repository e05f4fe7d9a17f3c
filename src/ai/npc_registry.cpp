/*
 * Keeps the list of NPCs and picks targets from it. Searches read snapshot_, which Refresh
 * rebuilds at most once a frame unless Register or Unregister has marked it stale.
 * FindClosestTarget weighs the closest hostile NPC against the player and writes the winner into
 * the seeker's foe.
 */
#include "ai/npc_registry.h"

#include <algorithm>
#include <cmath>

#include "ai/ai.h"
#include "platform/core/world.h"
#include "platform/kit/player_walker.h"

namespace fps {

void NPCRegistry::Describe(Builder<NPCRegistry>& type) {
    type.ReadOnly("count", &NPCRegistry::count)
        .ReadOnly("npcs", &NPCRegistry::Listed)
        .Operation("MoveOrder", &NPCRegistry::MoveOrder);
}

void NPCRegistry::OnDestroy() {
    npcs_.clear();
    snapshot_.clear();
}

void NPCRegistry::Register(AI& npc) {
    // A second entry would outlive the NPC, since Unregister erases just one.
    if (Contains(npc)) return;
    npcs_.push_back(&npc);
    // the snapshot grows with the list, as NPCs register, not at a search in the fight
    if (snapshot_.capacity() < npcs_.capacity()) snapshot_.reserve(npcs_.capacity());
    snapshotStale_ = true;
}

void NPCRegistry::Unregister(const AI& npc) {
    auto it = std::find(npcs_.begin(), npcs_.end(), &npc);
    if (it == npcs_.end()) return;
    // Erasing in place keeps the order of the others, which decides ties. The stale mark below
    // matters as well: without it, a later search in the same frame could still return the removed
    // NPC.
    npcs_.erase(it);
    snapshotStale_ = true;
}

bool NPCRegistry::Contains(const AI& npc) const {
    return std::find(npcs_.begin(), npcs_.end(), &npc) != npcs_.end();
}

std::vector<Ref<AI>> NPCRegistry::Listed() const {
    return {npcs_.begin(), npcs_.end()};
}

// Within a frame the copy is not updated for movement, so an NPC that moves after the first search
// is still found at its earlier position until the next frame.
void NPCRegistry::Refresh() {
    std::uint64_t frame = world().time().frameCount;
    if (!snapshotStale_ && snapshotFrame_ == frame) return;
    snapshot_.resize(npcs_.size());
    for (std::size_t i = 0; i < npcs_.size(); ++i) {
        snapshot_[i] = {npcs_[i]->transform().position(), faction::Bit(npcs_[i]->factionNum),
                        npcs_[i]};
    }
    snapshotFrame_ = frame;
    snapshotStale_ = false;
}

// Compares squared distances, which saves a root per candidate. With a range of 10 the bound
// starts at 100: an NPC at exactly 10 is rejected, and one at 6 lowers the bound to 36.
AI* NPCRegistry::ClosestHostile(const AI& seeker, Vec3 position, float range, int faction,
                                float* distance) {
    const std::uint32_t hostile = faction::HostileMask(faction);
    AI* closest = nullptr;
    float nearestSquared = range * range;
    // The sign has to be tested here, as squaring would turn a range of -5 into a valid bound of
    // 25.
    if (hostile != 0 && range > 0) {
        Refresh();
        for (const Candidate& candidate : snapshot_) {
            if (!(candidate.factionBit & hostile)) continue;
            const Vec3 offset = candidate.position - position;
            const float squared = glm::dot(offset, offset);
            // strict: a tie keeps the NPC registered first
            if (squared < nearestSquared && candidate.npc != &seeker) {
                nearestSquared = squared;
                closest = candidate.npc;
            }
        }
    }
    // Without a find this reports the range itself, so the caller can use it as an upper bound
    // either way.
    if (distance) *distance = closest ? std::sqrt(nearestSquared) : range;
    return closest;
}

void NPCRegistry::FindClosestTarget(AI& seeker, Vec3 position, float range, int faction) {
    float nearest = range;
    AI* closest = ClosestHostile(seeker, position, range, faction, &nearest);

    GameObject* player = seeker.playerRefs.playerTransform.Get();
    const PlayerWalker* walker = seeker.playerRefs.playerWalker.Get();
    float playerRange = range;
    // With a range of 20 and a sneakRangeMod of 0.5, a crouching player is noticed within 10 and a
    // prone one within 7.5. A player who was heard keeps the full 20.
    if (walker && !seeker.foe.heardPlayer) {
        if (walker->isProne) {
            playerRange = range * seeker.range.sneakRangeMod * 0.75f;
        } else if (walker->isCrouching) {
            playerRange = range * seeker.range.sneakRangeMod;
        }
    }
    // Without a player the distance lies just outside the range.
    float playerDistance =
        player ? glm::distance(position, player->transform().position()) : range + 1;
    // Seekers of faction 1 never pick the player by distance. A hunting seeker skips this test
    // altogether and takes the player at any distance.
    bool playerCounts =
        faction != 1 && player && playerDistance < playerRange && playerDistance < nearest;
    if (playerCounts || (seeker.huntPlayer && player)) {
        seeker.TargetPlayer();
        seeker.foe.TargetAIComponent = nullptr;
    } else if (closest) {
        seeker.foe.TargetAIComponent = closest;
        seeker.foe.targetEyeHeight = closest->eyeHeight;
        seeker.foe.target = &closest->gameObject();
        const Transform& t = closest->transform();
        // Sets the point at the target's eye height, where NPCGun aims its shots.
        seeker.foe.lastVisibleTargetPosition = t.position() + t.up() * closest->eyeHeight;
    }
}

}  // namespace fps
