// The bot's walking: to a place over the navigation mesh, the look round and the wander when it
// knows of no enemy, and the hop and side step when something holds it.
#include <algorithm>

#include "game/autoplay/auto_player.h"
#include "platform/core/world.h"
#include "platform/input/touch_input.h"
#include "platform/navigation/navigation.h"

namespace fps {

namespace {

constexpr float kScanStepDegrees = 60;    // the look round turns this far ahead of the view
constexpr float kScanLookDistance = 10;   // metres ahead of the eye it looks at meanwhile
constexpr float kWanderNearest = 12;      // metres: a wander goes at least this far
constexpr float kWanderFarthest = 25;     // metres: and at most this far
constexpr float kWanderMeshSearch = 5;    // metres a wander goal may move to meet the mesh
constexpr double kWanderSeconds = 10;     // a wander given up after this long
constexpr double kRepathSeconds = 1;      // a path kept at least this long
constexpr float kSameDestination = 1;     // metres: a destination this near needs no new path
constexpr double kStuckCheckSeconds = 1;  // how often it checks that it gets anywhere
constexpr float kStuckDistance = 0.3f;    // metres: moving less than this in a check is stuck
constexpr double kSidestepSeconds = 0.6;

}  // namespace

void AutoPlayer::Hunt(Vec3 destination) {
    mode = BotMode::Hunt;
    scanDegrees_ = 0;
    WalkTo(destination);
}

void AutoPlayer::Explore() {
    mode = BotMode::Explore;
    const double now = world().time().time;
    const Vec3 feet = transform().position();
    // first a look all round, standing still
    if (scanDegrees_ < 360.0f) {
        Stop();
        ViewPose view;
        ReadView(view);
        const ViewAngles angles = AnglesOf(view.forward);
        hasAimPoint_ = true;
        aimPoint_ = view.eye + DirectionOfYaw(angles.yaw + kScanStepDegrees) * kScanLookDistance;
        scanDegrees_ += std::min(turnSpeed * thinkInterval, kScanStepDegrees);
        exploreUntil_ = -1;
        return;
    }
    // then a walk some way off in a direction picked at random, and another look round there
    if (exploreUntil_ < 0 || now > exploreUntil_ || !walking_) {
        if (exploreUntil_ >= 0) {
            scanDegrees_ = 0;  // arrived or gave up: look round again
            exploreUntil_ = -1;
            return;
        }
        const float yaw = random_.Range(0.0f, 360.0f);
        Vec3 goal = feet + DirectionOfYaw(yaw) * random_.Range(kWanderNearest, kWanderFarthest);
        NavMeshHit hit;
        if (world().navigation().SamplePosition(goal, kWanderMeshSearch, &hit)) goal = hit.position;
        exploreUntil_ = now + kWanderSeconds;
        WalkTo(goal);
        return;
    }
    WalkTo(destination_);
}

void AutoPlayer::WalkTo(Vec3 destination) {
    const double now = world().time().time;
    const Vec3 feet = transform().position();
    if (walking_ && now < nextPathTime_ &&
        math::Distance(destination, destination_) < kSameDestination)
        return;
    destination_ = destination;
    nextPathTime_ = now + kRepathSeconds;
    walking_ = true;
    if (world().navigation().CalculatePath(feet, destination, path_) == NavPathStatus::Invalid ||
        path_.empty()) {
        path_ = {feet, destination};
    }
    pathCorner_ = 1;
}

void AutoPlayer::Stop() {
    walking_ = false;
    path_.clear();
    pathCorner_ = 0;
}

void AutoPlayer::CheckStuck() {
    const double now = world().time().time;
    const Vec3 feet = transform().position();
    if (!walking_) {
        stuckCheckPosition_ = feet;
        stuckCheckTime_ = now;
        return;
    }
    if (now - stuckCheckTime_ < kStuckCheckSeconds) return;
    if (math::FlatDistance(feet, stuckCheckPosition_) < kStuckDistance) {
        // caught on something: hop and step aside, then find the way again
        sidestep_ = random_.Value() < 0.5f ? -1.0f : 1.0f;
        sidestepUntil_ = now + kSidestepSeconds;
        nextPathTime_ = 0;
        Press(touch::kJump);
    }
    stuckCheckPosition_ = feet;
    stuckCheckTime_ = now;
}

}  // namespace fps
