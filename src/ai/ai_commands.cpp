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
    return factionNum == faction::kPlayerSide && followOnUse && enabled();
}

bool AI::JokePlaying() const {
    return jokeFx && Now() < jokePlaying + jokeFx.length;
}

const AudioClip& AI::PickReply(const AudioClip& first, const AudioClip& second) {
    const bool firstByChance = world().random().Value() > 0.5f;
    // a lone reply always answers rather than leaving half the presses silent
    if (!second) return first;
    if (!first) return second;
    return firstByChance ? first : second;
}

void AI::CommandNPC() {
    if (factionNum != faction::kPlayerSide || !followOnUse) return;
    const float now = Now();
    if (now - commandedTime > kCommandGate) {
        orderedMove = false;
        cancelRotate = false;
        commandedTime = now;
        if (attackFinished && !turning) {
            if (GameObject* player = playerTransform.Get())
                StartRotateTowards(player->transform().position(), kTurnSpeed, kTurnSeconds, false);
        }
        if (followPlayer) {
            if ((stayFx1 || stayFx2) && !JokePlaying()) PlayVoice(PickReply(stayFx1, stayFx2));
            startPosition = transform().position();
            followPlayer = false;
        } else {
            if ((followFx1 || followFx2) && !JokePlaying())
                PlayVoice(PickReply(followFx1, followFx2));
            followPlayer = true;
        }
    }
    if (jokeFx) CountTowardsJoke();
}

void AI::CountTowardsJoke() {
    const float now = Now();
    if (jokeCount == 0) talkedTime = now;
    if (now < talkedTime + kJokeBurstGap) {
        talkedTime = now;
        ++jokeCount;
        if (jokeCount > jokeActivate) {
            PlayVoice(jokeFx2 ? PickReply(jokeFx, jokeFx2) : jokeFx);
            jokePlaying = now;
            jokeCount = 0;
        }
    } else {
        jokeCount = 0;
    }
}

void AI::TurnTowards(Vec3 position, float rotationSpeed, float turnTimer) {
    if (turning) return;
    // the move order that brought the NPC here asked to cancel a turn; that request is spent
    cancelRotate = false;
    StartRotateTowards(position, rotationSpeed, turnTimer, false);
}

bool AI::PlayMoveReply() {
    if (!moveToFx1 && !moveToFx2) return false;
    PlayVoice(PickReply(moveToFx1, moveToFx2), false);
    return true;
}

}  // namespace fps
