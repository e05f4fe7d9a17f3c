// The bot's hands on the controls: every frame the look and move axes towards what Think chose,
// the buttons pressed for a frame or held, the trigger only with the sights on the body.
#include <algorithm>
#include <cmath>

#include "game/autoplay/auto_player.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/touch_input.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/npc_health.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"

namespace fps {

namespace {

constexpr float kCornerReach = 0.5f;       // metres: a path corner this near counts as reached
constexpr float kSprintForward = 0.8f;     // share of the move axis that counts as straight on
constexpr float kSprintDistance = 6;       // metres: a walk longer than this is run
constexpr float kSidestepForward = 0.3f;   // the move axis forward while stepping aside
constexpr float kFallbackSensitivity = 3;  // the kit's own when no mouse look is found
constexpr double kClearShotSeconds = 0.5;  // a step aside from a friend in the line of fire

}  // namespace

void AutoPlayer::Press(std::string_view button) {
    if (std::find(releaseNextFrame_.begin(), releaseNextFrame_.end(), button) !=
        releaseNextFrame_.end())
        return;
    world().input().QueueButton(button, true);
    releaseNextFrame_.emplace_back(button);
}

void AutoPlayer::Hold(std::string_view button, bool down) {
    auto it = std::find(held_.begin(), held_.end(), button);
    bool isHeld = it != held_.end();
    if (down == isHeld) return;
    world().input().QueueButton(button, down);
    if (down) {
        held_.emplace_back(button);
    } else {
        held_.erase(it);
    }
}

GameObject* AutoPlayer::UnderCrosshair(const ViewPose& view) const {
    // what the middle of the screen shows: the first wall or body along the view
    RaycastHit hit;
    const LayerMask shown = LayerMask::LevelGeometry().With(layers::kNPC);
    if (!world().physics().Raycast(view.eye, view.forward, sightRange, shown, &hit)) return nullptr;
    GameObject* struck = hit.object.Get();
    if (!struck) return nullptr;
    NPCHealth* npc = struck->GetComponentInParent<NPCHealth>();
    return npc ? &npc->gameObject() : struck;
}

void AutoPlayer::FollowTrackedBody(const ViewPose& view, float dt) {
    // the eyes follow a body from frame to frame only while the screen shows it; once it is
    // gone from view the aim stays where it was last seen. The hand trails a runner by the
    // tracking lag, as a person's does.
    const GameObject* body = aimedAt_.Get();
    if (!body) {
        tracking_ = false;
        return;
    }
    const Vec3 chest = body->transform().position() + Vec3(0, kChestHeight, 0);
    const SenseLimits limits = Limits();
    if (!OnScreen(view, chest, limits) ||
        world().physics().Linecast(view.eye, chest, limits.occluders)) {
        tracking_ = false;
        return;
    }
    const float follow = trackingLag > 0 ? std::min(1.0f, dt / trackingLag) : 1.0f;
    aimPoint_ += (chest - aimPoint_) * follow;
}

void AutoPlayer::LateUpdate() {
    Input& input = world().input();
    // a press lasts one frame: the buttons pressed since the last frame go up again now, after
    // the kit has seen them go down
    for (const std::string& button : releaseNextFrame_)
        input.QueueButton(button, false);
    releaseNextFrame_.clear();

    const float dt = world().time().deltaTime;
    ViewPose view;
    ReadView(view);
    const Vec3 feet = transform().position();
    const ViewAngles current = AnglesOf(view.forward);

    if (hasAimPoint_ && tracking_) FollowTrackedBody(view, dt);
    // where to look: at the aim point, else along the walk
    ViewAngles wanted = current;
    if (hasAimPoint_) {
        wanted = AnglesOf(aimPoint_ - view.eye);
        wanted.yaw += aimOffset_.yaw;
        wanted.pitch += aimOffset_.pitch;
    }
    MoveAxes move;
    if (walking_) {
        while (pathCorner_ < path_.size() &&
               math::FlatDistance(feet, path_[pathCorner_]) < kCornerReach)
            ++pathCorner_;
        if (pathCorner_ >= path_.size()) {
            Stop();
        } else {
            Vec3 toCorner = path_[pathCorner_] - feet;
            if (!hasAimPoint_) wanted = {AnglesOf(toCorner).yaw, 0};
            move = MoveAlong(current.yaw, toCorner);
        }
    }
    if (world().time().time < sidestepUntil_) move = {sidestep_, kSidestepForward};

    const float sensitivity =
        mouseLook && mouseLook->sensitivity > 0 ? mouseLook->sensitivity : kFallbackSensitivity;
    ViewAngles turn = dt > 0 ? TurnStep(current, wanted, turnSpeed * dt) : ViewAngles{};
    if (axesOf_ != &input) {
        axes_ = {input.Axis(touch::kLookX), input.Axis(touch::kLookY), input.Axis(touch::kMoveX),
                 input.Axis(touch::kMoveY)};
        axesOf_ = &input;
    }
    input.SetAxis(axes_.lookX, turn.yaw / sensitivity);
    input.SetAxis(axes_.lookY, turn.pitch / sensitivity);
    input.SetAxis(axes_.moveX, move.strafe);
    input.SetAxis(axes_.moveY, move.forward);
    const bool longWalk = sprints && walking_ && !hasAimPoint_ && move.forward > kSprintForward &&
                          math::FlatDistance(feet, destination_) > kSprintDistance;
    Hold(touch::kSprint, longWalk);

    // fire only with the sights on the body, as far as the bot can tell, and never while a
    // friend stands under them
    bool onTarget = false;
    if ((wantFire_ || wantUse_) && hasAimPoint_) {
        ViewAngles error = TurnStep(current, wanted, 360.0f);
        onTarget = std::abs(error.yaw) < fireTolerance_ && std::abs(error.pitch) < fireTolerance_;
    }
    const GameObject* sighted = onTarget ? UnderCrosshair(view) : nullptr;
    const bool friendSighted =
        sighted && sighted->GetComponent<NPCHealth>() && !LooksHostile(*sighted);
    Hold(touch::kFire, wantFire_ && onTarget && !friendSighted && mode != BotMode::Done);
    if (wantFire_ && friendSighted && world().time().time >= sidestepUntil_) {
        // a friend stands in the line of fire: a step to the side away from it clears the shot
        const Vec3 right = glm::cross(Vec3(0, 1, 0), view.forward);
        const Vec3 toFriend = sighted->transform().position() - view.eye;
        sidestep_ = glm::dot(toFriend, right) > 0 ? -1.0f : 1.0f;
        sidestepUntil_ = world().time().time + kClearShotSeconds;
    }
    if (wantUse_ && onTarget && sighted && sighted == aimedAt_.Get()) {
        Press(touch::kUse);
        toldToFollow_.emplace_back(aimedAt_);
        wantUse_ = false;
    }
}

void AutoPlayer::OnDisable() {
    Input& input = world().input();
    for (const std::string& button : held_)
        input.QueueButton(button, false);
    for (const std::string& button : releaseNextFrame_)
        input.QueueButton(button, false);
    held_.clear();
    releaseNextFrame_.clear();
    for (std::string_view axis : {touch::kLookX, touch::kLookY, touch::kMoveX, touch::kMoveY})
        input.SetAxis(axis, 0);
}

}  // namespace fps
