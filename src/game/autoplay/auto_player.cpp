#include "game/autoplay/auto_player.h"

#include <algorithm>
#include <cmath>

#include "gameplay/game_master.h"
#include "gameplay/gun_lock_managemnt.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/touch_input.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/ui/text.h"

namespace fps {

namespace {

constexpr float kDegrees = 57.29577951308232f;
constexpr float kEyeHeight = 1.55f;
constexpr float kCrouchEyeHeight = 0.95f;
constexpr float kStandingEyeLine = 1.25f;  // metres: a view lower than this is crouched
constexpr float kCornerReach = 0.5f;       // metres: a path corner this near counts as reached
constexpr float kBodyRadius = 0.35f;       // metres: what the bot allows for an enemy's width
constexpr double kSettleSeconds = 1.0;     // of a level before it gives orders

Vec3 DirectionOf(float yawDegrees) {
    float yaw = yawDegrees / kDegrees;
    return {std::sin(yaw), 0, std::cos(yaw)};
}

}  // namespace

void AutoPlayer::Describe(Builder<AutoPlayer>& type) {
    type.Field("reactionTime", &AutoPlayer::reactionTime)
        .Field("aimErrorDegrees", &AutoPlayer::aimErrorDegrees)
        .Field("turnSpeed", &AutoPlayer::turnSpeed)
        .Field("thinkInterval", &AutoPlayer::thinkInterval)
        .Field("engageRange", &AutoPlayer::engageRange)
        .Field("coverHitPoints", &AutoPlayer::coverHitPoints)
        .Field("healHitPoints", &AutoPlayer::healHitPoints)
        .Field("coverSeconds", &AutoPlayer::coverSeconds)
        .Field("commandRange", &AutoPlayer::commandRange)
        .Field("viewHalfAngle", &AutoPlayer::viewHalfAngle)
        .Field("sightRange", &AutoPlayer::sightRange)
        .Field("radarRange", &AutoPlayer::radarRange)
        .Field("memorySeconds", &AutoPlayer::memorySeconds)
        .Field("healthText", &AutoPlayer::healthText)
        .Field("enemyLeftText", &AutoPlayer::enemyLeftText)
        .Field("ammoText", &AutoPlayer::ammoText)
        .Field("weaponSet", &AutoPlayer::weaponSet)
        .Field("mouseLook", &AutoPlayer::mouseLook)
        .Field("mode", &AutoPlayer::mode)
        .Field("target", &AutoPlayer::target);
}

void AutoPlayer::Start() {
    if (!weaponSet) weaponSet = gameObject().GetComponentInChildren<PlayerWeaponSet>();
    if (!mouseLook) mouseLook = world().FindObjectOfType<MouseLook>();
    if (const GameMaster* master = world().FindObjectOfType<GameMaster>()) {
        if (!healthText) healthText = master->HealthText;
        if (!enemyLeftText) enemyLeftText = master->enemyLeft;
    }
    if (const GunLockManagemnt* loadout = world().FindObjectOfType<GunLockManagemnt>()) {
        if (!ammoText) ammoText = loadout->ammoText;
    }
    stuckCheckPosition_ = transform().position();
    startTime_ = world().time().time;
    StartRoutine(ThinkLoop());
}

Routine AutoPlayer::ThinkLoop() {
    for (;;) {
        Think();
        co_await WaitSeconds{std::max(thinkInterval, 1.0f / 60.0f)};
    }
}

void AutoPlayer::ReadView(ViewPose& view) const {
    if (const CameraRig* rig = CameraRig::Main(world())) {
        view.eye = rig->transform().position();
        view.forward = rig->transform().forward();
    } else {
        view.eye = transform().position() + Vec3(0, kEyeHeight, 0);
        view.forward = transform().forward();
    }
}

void AutoPlayer::Think() {
    const double now = world().time().time;
    const HudReading hud = ReadHud(healthText.Get(), enemyLeftText.Get(), ammoText.Get());
    if (hud.enemiesLeft == 0) {
        mode = "done";
        target = nullptr;
        hasAimPoint_ = wantFire_ = wantUse_ = tracking_ = false;
        Stop();
        return;
    }

    ViewPose view;
    ReadView(view);
    const Vec3 feet = transform().position();
    SenseLimits limits;
    limits.viewHalfAngle = viewHalfAngle;
    limits.sightRange = sightRange;
    limits.radarRange = radarRange;
    limits.memorySeconds = memorySeconds;
    senses_.Look(world(), view, feet, limits);

    if (hud.hitPoints >= 0) {
        if (lastHitPoints_ >= 0 && hud.hitPoints < lastHitPoints_) lastHurtTime_ = now;
        lastHitPoints_ = hud.hitPoints;
    }
    const int hitPoints = hud.hitPoints >= 0 ? hud.hitPoints : 100;
    const Weapon* held = weaponSet ? weaponSet->CurrentWeapon() : nullptr;
    ChooseWeapon(hud, held);

    senses_.ForgetGonePickups(feet);

    const KnownEnemy* enemy = senses_.Nearest(feet);
    target = enemy ? enemy->body : nullptr;
    hasAimPoint_ = wantFire_ = wantUse_ = tracking_ = false;
    wantCrouch_ = false;

    if (hitPoints < healHitPoints && !senses_.pickups().empty()) {
        mode = "heal";
        WalkTo(senses_.pickups().front().position);
        if (enemy && enemy->inSight) Fight(*enemy, held, view);
        KeepStance(view);
        CheckStuck();
        return;
    }

    const bool reloading =
        (held && held->isReloading) || (hud.bulletsLeft == 0 && hud.reserveAmmo > 0);
    const bool recentlyHurt = now - lastHurtTime_ < coverSeconds;
    const bool underFire = enemy && enemy->inSight && recentlyHurt;
    const bool stayInCover = inCover_ && (recentlyHurt || reloading);
    if ((underFire && (hitPoints < coverHitPoints || reloading)) || stayInCover) {
        if (TakeCover()) {
            KeepStance(view);
            CheckStuck();
            return;
        }
    }
    inCover_ = false;

    if (enemy && enemy->inSight) {
        Fight(*enemy, held, view);
    } else {
        if (enemy && recentlyHurt && hitPoints < coverHitPoints) {
            // hurt and the shooter out of sight: walking on would meet its fire in the open, so
            // it waits where it is, watching the way it will come
            mode = "hold";
            Stop();
            hasAimPoint_ = true;
            aimPoint_ = enemy->position + Vec3(0, kChestHeight, 0);
            aimOffset_ = {};
        } else if (enemy) {
            Hunt(enemy->position);
        } else {
            Explore();
        }
        CommandFriends(view);
    }
    // a half-empty magazine is topped up while nothing is in sight
    if (held && !held->isMelee && !(enemy && enemy->inSight) && !held->isReloading &&
        hud.reserveAmmo > 0 && hud.bulletsLeft >= 0 && hud.bulletsLeft * 2 < held->bulletsPerClip)
        Press(touch::kReload);
    KeepStance(view);
    CheckStuck();
}

void AutoPlayer::ChooseWeapon(const HudReading& hud, const Weapon* held) {
    if (!weaponSet || !held) return;
    if (!held->isMelee) {
        // the gun in hand is dry: on to the next weapon, towards a melee one
        if (hud.bulletsLeft == 0 && hud.reserveAmmo == 0 && !held->isReloading)
            Press(touch::kNextWeapon);
        return;
    }
    float bestMelee = 0;
    for (const Ref<Weapon>& entry : weaponSet->weaponOrder) {
        const Weapon* weapon = entry.Get();
        if (weapon && weapon->isOwned && weapon->isMelee)
            bestMelee = std::max(bestMelee, weapon->damage);
    }
    if (held->damage < bestMelee) Press(touch::kNextWeapon);
}

void AutoPlayer::Fight(const KnownEnemy& enemy, const Weapon* held, const ViewPose& view) {
    if (mode != "heal") mode = "fight";
    const double now = world().time().time;
    const Vec3 chest = enemy.position + Vec3(0, kChestHeight, 0);
    const float distance = math::Distance(view.eye, chest);
    const bool melee = held && held->isMelee;
    float reach = engageRange;
    if (held)
        reach = melee ? std::max(0.6f, held->range - 0.4f) : std::min(engageRange, held->range);

    if (mode == "fight") {
        if (distance > reach) {
            WalkTo(enemy.position);
        } else {
            Stop();
        }
    }
    // a fresh target is aimed at roughly; holding on it steadies the hand down to a part of
    // the error, and every decision the hand wavers anew within it
    if (aimedAt_.Get() != enemy.body.Get()) {
        aimedAt_ = enemy.body;
        steadiness_ = 1;
    } else {
        steadiness_ = std::max(0.4f, steadiness_ * 0.8f);
    }
    Random& random = world().random();
    const float spread = aimErrorDegrees * steadiness_;
    aimOffset_ = {random.Range(-spread, spread), random.Range(-spread, spread)};
    hasAimPoint_ = tracking_ = true;
    aimPoint_ = chest;
    fireTolerance_ = std::max(0.25f, std::atan2(kBodyRadius, distance) * kDegrees * 0.8f);
    wantFire_ = held && distance <= reach && now - enemy.sightStartTime >= reactionTime;
}

void AutoPlayer::Hunt(Vec3 destination) {
    mode = "hunt";
    scanDegrees_ = 0;
    WalkTo(destination);
}

void AutoPlayer::Explore() {
    mode = "explore";
    const double now = world().time().time;
    const Vec3 feet = transform().position();
    // first a look all round, standing still
    if (scanDegrees_ < 360.0f) {
        Stop();
        ViewPose view;
        ReadView(view);
        ViewAngles angles = AnglesOf(view.forward);
        hasAimPoint_ = true;
        aimPoint_ = view.eye + DirectionOf(angles.yaw + 60.0f) * 10.0f;
        scanDegrees_ += std::min(turnSpeed * thinkInterval, 60.0f);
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
        Random& random = world().random();
        float yaw = random.Range(0.0f, 360.0f);
        Vec3 goal = feet + DirectionOf(yaw) * random.Range(12.0f, 25.0f);
        NavMeshHit hit;
        if (world().navigation().SamplePosition(goal, 5.0f, &hit)) goal = hit.position;
        exploreUntil_ = now + 10.0;
        WalkTo(goal);
        return;
    }
    WalkTo(destination_);
}

bool AutoPlayer::HiddenFromKnownEnemies(Vec3 head) {
    PhysicsWorld& physics = world().physics();
    const LayerMask occluders = LayerMask::LevelGeometry();
    const Vec3 feet = transform().position();
    for (const KnownEnemy& known : senses_.enemies()) {
        if (math::Distance(known.position, feet) > sightRange) continue;
        if (!physics.Linecast(known.position + Vec3(0, kEyeHeight, 0), head, occluders))
            return false;
    }
    return true;
}

bool AutoPlayer::FindCover() {
    const Vec3 feet = transform().position();
    // without a mesh every spot counts as reachable; the walk goes straight there
    const bool hasMesh = world().navigation().mesh() != nullptr;
    // ring by ring outwards: a spot to stand in first, else one behind something low
    for (float radius : {2.5f, 5.0f, 8.0f, 12.0f, 18.0f}) {
        for (bool crouch : {false, true}) {
            for (int i = 0; i < 12; ++i) {
                Vec3 spot = feet + DirectionOf(30.0f * static_cast<float>(i)) * radius;
                NavMeshHit hit;
                if (hasMesh) {
                    if (!world().navigation().SamplePosition(spot, 1.0f, &hit)) continue;
                    spot = hit.position;
                }
                const float eye = crouch ? kCrouchEyeHeight : kEyeHeight;
                if (!HiddenFromKnownEnemies(spot + Vec3(0, eye, 0))) continue;
                coverSpot_ = spot;
                coverCrouch_ = crouch;
                return true;
            }
        }
    }
    return false;
}

bool AutoPlayer::TakeCover() {
    if (!inCover_) {
        if (!FindCover()) return false;
        inCover_ = true;
    }
    mode = "cover";
    if (math::FlatDistance(transform().position(), coverSpot_) > kCornerReach) {
        WalkTo(coverSpot_);
    } else {
        Stop();
        wantCrouch_ = coverCrouch_;
        const Weapon* held = weaponSet ? weaponSet->CurrentWeapon() : nullptr;
        if (held && !held->isMelee && !held->isReloading &&
            held->bulletsLeft < held->bulletsPerClip)
            Press(touch::kReload);
    }
    return true;
}

void AutoPlayer::KeepStance(const ViewPose& view) {
    // the bot tells its stance by how high it sees from; the crouch button toggles it, and a
    // press is given time to show before the next
    const double now = world().time().time;
    const bool crouched = view.eye.y - transform().position().y < kStandingEyeLine;
    if (crouched != wantCrouch_ && now - crouchPressTime_ > 0.5) {
        Press(touch::kCrouch);
        crouchPressTime_ = now;
    }
}

void AutoPlayer::WalkTo(Vec3 destination) {
    const double now = world().time().time;
    const Vec3 feet = transform().position();
    if (walking_ && now < nextPathTime_ && math::Distance(destination, destination_) < 1.0f) return;
    destination_ = destination;
    nextPathTime_ = now + 1.0;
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
    if (now - stuckCheckTime_ < 1.0) return;
    if (math::FlatDistance(feet, stuckCheckPosition_) < 0.3f) {
        // caught on something: hop and step aside, then find the way again
        Random& random = world().random();
        sidestep_ = random.Value() < 0.5f ? -1.0f : 1.0f;
        sidestepUntil_ = now + 0.6;
        nextPathTime_ = 0;
        Press(touch::kJump);
    }
    stuckCheckPosition_ = feet;
    stuckCheckTime_ = now;
}

bool AutoPlayer::WasToldToFollow(const GameObject& friendBody) const {
    return std::any_of(toldToFollow_.begin(), toldToFollow_.end(),
                       [&](const Ref<GameObject>& told) { return told.Get() == &friendBody; });
}

void AutoPlayer::CommandFriends(const ViewPose& view) {
    // The use button toggles a friend between following and staying, so each friend the bot
    // sees is told once, as a player remembers whom he called; a press on one that takes no
    // orders does nothing, and it is not asked again.
    // a friend answers no order in the first moments of a level, so the bot takes the scene in
    // first, as a person does
    if (world().time().time - startTime_ < kSettleSeconds) return;
    std::erase_if(toldToFollow_, [](const Ref<GameObject>& told) { return !told.Get(); });
    const SeenFriend* nearest = nullptr;
    float nearestDistance = commandRange;
    for (const SeenFriend& seen : senses_.friendsInSight()) {
        const GameObject* body = seen.body.Get();
        if (!body || WasToldToFollow(*body)) continue;
        const float distance = math::Distance(view.eye, seen.position + Vec3(0, kChestHeight, 0));
        if (distance <= nearestDistance) {
            nearest = &seen;
            nearestDistance = distance;
        }
    }
    if (!nearest) return;
    mode = "command";
    aimedAt_ = nearest->body;
    steadiness_ = 1;
    aimOffset_ = {};
    hasAimPoint_ = tracking_ = true;
    aimPoint_ = nearest->position + Vec3(0, kChestHeight, 0);
    fireTolerance_ = std::max(0.25f, std::atan2(kBodyRadius, nearestDistance) * kDegrees * 0.8f);
    wantUse_ = true;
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

    // a body in sight at the last decision is followed with the eyes from frame to frame
    if (hasAimPoint_ && tracking_) {
        if (const GameObject* body = aimedAt_.Get())
            aimPoint_ = body->transform().position() + Vec3(0, kChestHeight, 0);
    }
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
    if (world().time().time < sidestepUntil_) move = {sidestep_, 0.3f};

    const float sensitivity = mouseLook && mouseLook->sensitivity > 0 ? mouseLook->sensitivity : 3;
    ViewAngles turn = dt > 0 ? TurnStep(current, wanted, turnSpeed * dt) : ViewAngles{};
    input.SetAxis(touch::kLookX, turn.yaw / sensitivity);
    input.SetAxis(touch::kLookY, turn.pitch / sensitivity);
    input.SetAxis(touch::kMoveX, move.strafe);
    input.SetAxis(touch::kMoveY, move.forward);
    const bool longWalk = walking_ && !hasAimPoint_ && move.forward > 0.8f &&
                          math::FlatDistance(feet, destination_) > 6.0f;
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
    Hold(touch::kFire, wantFire_ && onTarget && !friendSighted && mode != "done");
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
