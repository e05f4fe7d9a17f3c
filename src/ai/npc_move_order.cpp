// The registry's move order: the player uses a spot of the level and the following friends run
// there; one of them answers.
#include "ai/ai.h"
#include "ai/npc_registry.h"

namespace fps {

void NPCRegistry::MoveOrder(Vec3 point) {
    bool answered = false;
    for (AI* npc : npcs_) {
        if (npc->factionNum != faction::kPlayerSide || npc->orders.leadPlayer) continue;
        if (!npc->orders.followPlayer && !npc->orders.orderedMove) continue;
        npc->GoToPosition(point, true);
        npc->orders.followPlayer = false;
        if (!answered) answered = npc->PlayMoveReply();
    }
}

}  // namespace fps
