// The player's commands to a friend: follow and stay, the turn towards the player, the spoken
// replies, the joke that a long burst of presses plays, and the answer to a move order.
#include "ai/ai.h"
#include "platform/core/world.h"

namespace fps {

namespace {
constexpr float kCommandGate = 0.5f;   // seconds: presses closer together toggle only once
constexpr float kJokeBurstGap = 0.5f;  // seconds: a longer pause ends a burst of presses
constexpr float kTurnSpeed = 10;
constexpr float kTurnSeconds = 2;
}  // namespace

bool AI::AcceptsCommands() const {
    return factionNum == faction::kPlayerSide && orders.followOnUse && enabled();
}

bool AI::JokePlaying() const {
    return voice.jokeFx && Now() < voice.jokePlaying + voice.jokeFx.length;
}

const AudioClip& AI::PickReply(const AudioClip& first, const AudioClip& second) {
    const bool firstByChance = world().random().Value() > 0.5f;
    // a lone reply always answers rather than leaving half the presses silent
    if (!second) return first;
    if (!first) return second;
    return firstByChance ? first : second;
}

void AI::CommandNPC() {
    if (factionNum != faction::kPlayerSide || !orders.followOnUse) return;
    const float now = Now();
    if (now - orders.commandedTime > kCommandGate) {
        orders.orderedMove = false;
        turn.cancelRotate = false;
        orders.commandedTime = now;
        if (shot.attackFinished && !turn.turning) {
            if (GameObject* player = playerRefs.playerTransform.Get())
                StartRotateTowards(player->transform().position(), kTurnSpeed, kTurnSeconds, false);
        }
        if (orders.followPlayer) {
            if ((voice.stayFx1 || voice.stayFx2) && !JokePlaying())
                PlayVoice(PickReply(voice.stayFx1, voice.stayFx2));
            orders.startPosition = transform().position();
            orders.followPlayer = false;
        } else {
            if ((voice.followFx1 || voice.followFx2) && !JokePlaying())
                PlayVoice(PickReply(voice.followFx1, voice.followFx2));
            orders.followPlayer = true;
        }
    }
    if (voice.jokeFx) CountTowardsJoke();
}

void AI::CountTowardsJoke() {
    const float now = Now();
    if (voice.jokeCount == 0) voice.talkedTime = now;
    if (now < voice.talkedTime + kJokeBurstGap) {
        voice.talkedTime = now;
        ++voice.jokeCount;
        if (voice.jokeCount > voice.jokeActivate) {
            PlayVoice(voice.jokeFx2 ? PickReply(voice.jokeFx, voice.jokeFx2) : voice.jokeFx);
            voice.jokePlaying = now;
            voice.jokeCount = 0;
        }
    } else {
        voice.jokeCount = 0;
    }
}

void AI::TurnTowards(Vec3 position, float rotationSpeed, float turnTimer) {
    if (turn.turning) return;
    // the move order that brought the NPC here asked to cancel a turn; that request is spent
    turn.cancelRotate = false;
    StartRotateTowards(position, rotationSpeed, turnTimer, false);
}

bool AI::PlayMoveReply() {
    if (!voice.moveToFx1 && !voice.moveToFx2) return false;
    PlayVoice(PickReply(voice.moveToFx1, voice.moveToFx2), false);
    return true;
}

}  // namespace fps
