// The bot's cover: a spot hidden from every enemy it knows of, the walk there, the stance the
// spot asks for.
#include <cmath>

#include "game/autoplay/auto_player.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/touch_input.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics_world.h"

namespace fps {

namespace {

constexpr float kEnemyEyeHeight = 1.6f;  // metres above an enemy's feet it is taken to see from
constexpr float kCoverReach = 0.5f;      // metres: a cover spot this near counts as reached
constexpr float kSpotSearch = 1.0f;      // metres a ring point may move to meet the mesh
constexpr int kSpotsPerRing = 12;
constexpr double kCrouchPressGap = 0.5;  // seconds a crouch press is given to show

}  // namespace

bool AutoPlayer::HiddenFromKnownEnemies(Vec3 head) {
    PhysicsWorld& physics = world().physics();
    const LayerMask occluders = LayerMask::LevelGeometry();
    const Vec3 feet = transform().position();
    for (const KnownEnemy& known : senses_.enemies()) {
        if (math::Distance(known.position, feet) > sightRange) continue;
        if (!physics.Linecast(known.position + Vec3(0, kEnemyEyeHeight, 0), head, occluders))
            return false;
    }
    return true;
}

bool AutoPlayer::FindCover() {
    const Vec3 feet = transform().position();
    // without a mesh every spot counts as reachable; the walk goes straight there
    const bool hasMesh = world().navigation().mesh() != nullptr;
    const float standing = StandingEyeHeight();
    const float crouching = CrouchEyeHeight();
    // ring by ring outwards: a spot to stand in first, else one behind something low
    for (float radius : {2.5f, 5.0f, 8.0f, 12.0f, 18.0f}) {
        for (bool crouch : {false, true}) {
            if (crouch && !crouchesInCover) continue;
            for (int i = 0; i < kSpotsPerRing; ++i) {
                const float yaw = 360.0f * static_cast<float>(i) / kSpotsPerRing;
                Vec3 spot = feet + DirectionOfYaw(yaw) * radius;
                NavMeshHit hit;
                if (hasMesh) {
                    if (!world().navigation().SamplePosition(spot, kSpotSearch, &hit)) continue;
                    spot = hit.position;
                }
                const float eye = crouch ? crouching : standing;
                if (!HiddenFromKnownEnemies(spot + Vec3(0, eye, 0))) continue;
                coverSpot_ = spot;
                coverCrouch_ = crouch;
                return true;
            }
        }
    }
    return false;
}

bool AutoPlayer::TakeCover(const Weapon* held) {
    if (!inCover_) {
        if (!FindCover()) return false;
        inCover_ = true;
        coverSince_ = world().time().time;
    }
    mode = BotMode::Cover;
    // the magazine is topped up on the way and behind the cover alike
    if (held && !held->isMelee && !held->isReloading && held->bulletsLeft < held->bulletsPerClip)
        Press(touch::kReload);
    if (math::FlatDistance(transform().position(), coverSpot_) > kCoverReach) {
        WalkTo(coverSpot_);
    } else {
        Stop();
        wantCrouch_ = coverCrouch_;
    }
    return true;
}

void AutoPlayer::KeepStance(const ViewPose& view) {
    // the bot tells its stance by how high it sees from; the crouch button toggles it, and a
    // press is given time to show before the next
    const double now = world().time().time;
    const float standingLine = 0.5f * (StandingEyeHeight() + CrouchEyeHeight());
    const bool crouched = view.eye.y - transform().position().y < standingLine;
    if (crouched != wantCrouch_ && now - crouchPressTime_ > kCrouchPressGap) {
        Press(touch::kCrouch);
        crouchPressTime_ = now;
    }
}

}  // namespace fps
