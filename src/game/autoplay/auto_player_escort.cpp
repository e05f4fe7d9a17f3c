// The bot walks with an escort: where a level's move triggers lead a friend from post to post, it
// enters them in their order, as a player who knows the level does, and lets the friend go
// ahead to each post before it steps into the next link that stands there.
#include <algorithm>

#include "game/autoplay/auto_player.h"
#include "platform/core/world.h"
#include "platform/kit/move_trigger.h"

namespace fps {

namespace {

constexpr float kInsideLink = 0.8f;       // metres from a link's middle: well inside its volume
constexpr float kFriendThere = 3;         // metres from its post: the friend stands there
constexpr float kFriendProgress = 0.5f;   // metres nearer its post that count as getting on
constexpr double kPatienceSeconds = 10;   // a friend that gets no nearer for this long is left
constexpr float kUnknownDistance = 1e9f;  // the friend not yet seen on its way
constexpr float kDealWithFirst = 25;      // metres: a known enemy this near is fought first

Vec3 PlaceOf(const GameObject* object, Vec3 otherwise) {
    return object ? object->transform().position() : otherwise;
}

}  // namespace

void AutoPlayer::LearnEscort() {
    escort_.clear();
    escortNext_ = 0;
    std::vector<MoveTrigger*>& triggers = triggersFound_;
    triggers.clear();
    world().FindObjectsOfType(triggers, true);
    // the chains of the level being played: those whose friend stands in it, each from its
    // first link (the one no other link arms), nearest the start first
    std::vector<MoveTrigger*>& firsts = chainFirsts_;
    firsts.clear();
    for (MoveTrigger* trigger : triggers) {
        const GameObject* led = trigger->npcToMove.Get();
        if (!led || !led->activeInHierarchy() || !trigger->gameObject().activeInHierarchy())
            continue;
        const bool armedByAnother =
            std::any_of(triggers.begin(), triggers.end(), [trigger](const MoveTrigger* other) {
                return other->nextTrigger.Get() == &trigger->gameObject();
            });
        if (!armedByAnother) firsts.push_back(trigger);
    }
    const Vec3 start = transform().position();
    std::sort(firsts.begin(), firsts.end(), [start](const MoveTrigger* a, const MoveTrigger* b) {
        return math::Distance(a->transform().position(), start) <
               math::Distance(b->transform().position(), start);
    });
    for (MoveTrigger* link : firsts) {
        for (std::size_t hops = 0; link && hops < triggers.size(); ++hops) {
            const Vec3 place = link->transform().position();
            escort_.push_back({place, PlaceOf(link->movePosition.Get(), place), link->npcToMove,
                               Ref<MoveTrigger>(link)});
            const GameObject* next = link->nextTrigger.Get();
            link = next ? next->GetComponent<MoveTrigger>() : nullptr;
        }
    }
}

bool AutoPlayer::WalkWithEscort(const KnownEnemy* enemy) {
    if (!walksWithEscort || escortNext_ >= escort_.size()) return false;
    const double now = world().time().time;
    const Vec3 feet = transform().position();
    // once the friend is on its way, an enemy it knows of close by is dealt with first: the
    // escort goes on over cleared ground
    if (escortNext_ > 0 && enemy && math::Distance(enemy->position, feet) < kDealWithFirst)
        return false;
    const EscortLink& link = escort_[escortNext_];
    // walked in passing (the friend ran off as it fired) or now
    const MoveTrigger* trigger = link.trigger.Get();
    if ((trigger && trigger->triggered) || math::FlatDistance(feet, link.place) < kInsideLink) {
        ++escortNext_;
        escortBestDistance_ = -1;
        return WalkWithEscort(enemy);
    }
    const GameObject* led = link.led.Get();
    if (!led || !led->activeInHierarchy()) {
        // the friend has fallen: nothing is left to lead
        escortNext_ = escort_.size();
        return false;
    }
    mode = BotMode::Explore;
    if (escortNext_ > 0) {
        // the last link sent the friend to where this one stands; it goes first
        const Vec3 post = escort_[escortNext_ - 1].post;
        const Vec3 friendAt = led->transform().position();
        const float away = math::FlatDistance(friendAt, post);
        const bool shown = math::Distance(friendAt, feet) <= radarRange;
        if (escortBestDistance_ < 0) {
            escortBestDistance_ = kUnknownDistance;
            escortProgressTime_ = now;
        }
        if (shown && away < escortBestDistance_ - kFriendProgress) {
            escortBestDistance_ = away;
            escortProgressTime_ = now;
        }
        const bool there = shown && away < kFriendThere;
        if (!there && now - escortProgressTime_ < kPatienceSeconds) {
            mode = BotMode::Hold;
            Stop();
            hasAimPoint_ = true;
            aimOffset_ = {};
            aimPoint_ = (shown ? friendAt : post) + Vec3(0, kChestHeight, 0);
            return true;
        }
    }
    scanDegrees_ = 0;
    WalkTo(link.place);
    return true;
}

}  // namespace fps
