#include "game/autoplay/auto_player.h"

#include <algorithm>
#include <limits>

#include "gameplay/game_master.h"
#include "gameplay/gun_lock_managemnt.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/touch_input.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/player_walker.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/ui/text.h"

namespace fps {

namespace {

constexpr double kStillHitSeconds = 1;      // a hit this recent means the shooter sees it now
constexpr float kSearchTurnDegrees = 60;    // ahead of the view it turns to, looking round
constexpr double kCoverTrialSeconds = 1.5;  // in cover this long and still hit: the cover fails
constexpr double kNoCoverSeconds = 5;       // after a failed cover it fights in the open this long

}  // namespace

const char* BotModeName(BotMode mode) {
    return EnumNames<BotMode>::names[static_cast<std::size_t>(mode)].data();
}

void AutoPlayer::Describe(Builder<AutoPlayer>& type) {
    type.Field("reactionTime", &AutoPlayer::reactionTime)
        .Field("aimErrorDegrees", &AutoPlayer::aimErrorDegrees)
        .Field("trackingLag", &AutoPlayer::trackingLag)
        .Field("turnSpeed", &AutoPlayer::turnSpeed)
        .Field("coverHitPoints", &AutoPlayer::coverHitPoints)
        .Field("coverSeconds", &AutoPlayer::coverSeconds)
        .Field("crouchesInCover", &AutoPlayer::crouchesInCover)
        .Field("sprints", &AutoPlayer::sprints)
        .Field("thinkInterval", &AutoPlayer::thinkInterval)
        .Field("engageRange", &AutoPlayer::engageRange)
        .Field("healHitPoints", &AutoPlayer::healHitPoints)
        .Field("commandRange", &AutoPlayer::commandRange)
        .Field("walksWithEscort", &AutoPlayer::walksWithEscort)
        .Field("verticalFov", &AutoPlayer::verticalFov)
        .Field("aspect", &AutoPlayer::aspect)
        .Field("sightRange", &AutoPlayer::sightRange)
        .Field("radarRange", &AutoPlayer::radarRange)
        .Field("memorySeconds", &AutoPlayer::memorySeconds)
        .Field("healthText", &AutoPlayer::healthText)
        .Field("enemyLeftText", &AutoPlayer::enemyLeftText)
        .Field("ammoText", &AutoPlayer::ammoText)
        .Field("weaponSet", &AutoPlayer::weaponSet)
        .Field("mouseLook", &AutoPlayer::mouseLook)
        .Field("walker", &AutoPlayer::walker)
        .Field("mode", &AutoPlayer::mode)
        .Field("target", &AutoPlayer::target);
}

void AutoPlayer::ApplySkill(BotSkill skill) {
    const SkillProfile& profile = ProfileOf(skill);
    reactionTime = profile.reactionTime;
    aimErrorDegrees = profile.aimErrorDegrees;
    trackingLag = profile.trackingLag;
    turnSpeed = profile.turnSpeed;
    coverHitPoints = profile.coverHitPoints;
    coverSeconds = profile.coverSeconds;
    crouchesInCover = profile.crouchesInCover;
    sprints = profile.sprints;
}

AutoPlayer::AutoPlayer() {
    // room from the start for a long path, the level's escort chains, the friends told to
    // follow and the few buttons held at once, so that the bot learning the level, walking and
    // pressing allocates nothing
    constexpr std::size_t kCornersAtFirst = 64;
    constexpr std::size_t kButtonsAtFirst = 8;
    constexpr std::size_t kTriggersAtFirst = 32;
    path_.reserve(kCornersAtFirst);
    for (auto* list : {&triggersFound_, &chainFirsts_})
        list->reserve(kTriggersAtFirst);
    escort_.reserve(kTriggersAtFirst);
    toldToFollow_.reserve(kTriggersAtFirst);
    held_.reserve(kButtonsAtFirst);
    releaseNextFrame_.reserve(kButtonsAtFirst);
}

void AutoPlayer::Start() {
    if (!weaponSet) weaponSet = gameObject().GetComponentInChildren<PlayerWeaponSet>();
    if (!mouseLook) mouseLook = world().FindObjectOfType<MouseLook>();
    if (!walker) walker = gameObject().GetComponent<PlayerWalker>();
    if (const GameMaster* master = world().FindObjectOfType<GameMaster>()) {
        if (!healthText) healthText = master->HealthText;
        if (!enemyLeftText) enemyLeftText = master->enemyLeft;
    }
    if (const GunLockManagemnt* loadout = world().FindObjectOfType<GunLockManagemnt>()) {
        if (!ammoText) ammoText = loadout->ammoText;
    }
    // seeded from where the game's generator stands, read from a copy so the game's draws
    // stay as they would be without the bot
    Random peek = world().random();
    random_.Seed(static_cast<std::uint32_t>(peek.Range(0, std::numeric_limits<int>::max())));
    stuckCheckPosition_ = transform().position();
    startTime_ = world().time().time;
    LearnEscort();
    StartRoutine(ThinkLoop());
}

Routine AutoPlayer::ThinkLoop() {
    for (;;) {
        Think();
        co_await WaitSeconds{std::max(thinkInterval, 1.0f / 60.0f)};
    }
}

// A body without a walker cannot change stance: its eyes are where the view is now.
float AutoPlayer::StandingEyeHeight() const {
    if (walker) return walker->standingEyeHeight;
    ViewPose view;
    ReadView(view);
    return view.eye.y - transform().position().y;
}

float AutoPlayer::CrouchEyeHeight() const {
    return walker ? walker->crouchEyeHeight : StandingEyeHeight();
}

void AutoPlayer::ReadView(ViewPose& view) const {
    if (const CameraRig* rig = CameraRig::Main(world())) {
        view.eye = rig->transform().position();
        view.forward = rig->transform().forward();
    } else {
        const float eye = walker ? walker->eyeHeight : 0.0f;
        view.eye = transform().position() + Vec3(0, eye, 0);
        view.forward = transform().forward();
    }
}

SenseLimits AutoPlayer::Limits() const {
    SenseLimits limits;
    limits.verticalFov = verticalFov;
    limits.aspect = aspect;
    limits.sightRange = sightRange;
    limits.radarRange = radarRange;
    limits.memorySeconds = memorySeconds;
    return limits;
}

void AutoPlayer::Think() {
    const double now = world().time().time;
    const HudReading hud = ReadHud(healthText.Get(), enemyLeftText.Get(), ammoText.Get());
    if (hud.enemiesLeft == 0) {
        mode = BotMode::Done;
        target = nullptr;
        hasAimPoint_ = wantFire_ = wantUse_ = tracking_ = false;
        Stop();
        return;
    }

    ViewPose view;
    ReadView(view);
    const Vec3 feet = transform().position();
    senses_.Look(world(), view, feet, Limits(), hud.enemiesLeft);

    if (hud.hitPoints >= 0) {
        if (lastHitPoints_ >= 0 && hud.hitPoints < lastHitPoints_) lastHurtTime_ = now;
        lastHitPoints_ = hud.hitPoints;
    }
    const int hitPoints = hud.hitPoints >= 0 ? hud.hitPoints : 100;
    const Weapon* held = weaponSet ? weaponSet->CurrentWeapon() : nullptr;
    ChooseWeapon(hud, held);
    ReloadWhenDry(hud, held);

    senses_.ForgetGonePickups(feet);

    const KnownEnemy* enemy = senses_.Nearest(feet);
    const bool enemyInSight = enemy && enemy->inSight;
    target = enemy ? enemy->body : nullptr;
    hasAimPoint_ = wantFire_ = wantUse_ = tracking_ = false;
    wantCrouch_ = false;

    if (hitPoints < healHitPoints && !senses_.pickups().empty()) {
        Fetch(BotMode::Heal, senses_.pickups().front().position, enemy, held, view);
        return;
    }
    if (const KnownPickup* box = BotSenses::NearestOf(senses_.ammoBoxes(), feet);
        box && RunningLow(hud, held)) {
        Fetch(BotMode::Supply, box->position, enemy, held, view);
        return;
    }

    const bool reloading = held && held->isReloading;
    const bool recentlyHurt = now - lastHurtTime_ < coverSeconds;
    const bool underFire = enemyInSight && recentlyHurt;
    if (inCover_ && now - coverSince_ > kCoverTrialSeconds &&
        now - lastHurtTime_ < kStillHitSeconds) {
        // hit where it hides: someone it does not know of sees the spot; better to fight
        inCover_ = false;
        noCoverUntil_ = now + kNoCoverSeconds;
    }
    const bool stayInCover = inCover_ && (recentlyHurt || reloading);
    const bool wantsCover = (underFire && (hitPoints < coverHitPoints || reloading)) || stayInCover;
    if (wantsCover && now >= noCoverUntil_) {
        if (TakeCover(held)) {
            // from cover it shoots back at what it sees, whenever the gun is ready
            if (enemyInSight && !reloading) AimAndFire(*enemy, held, view);
            KeepStance(view);
            CheckStuck();
            return;
        }
    }
    inCover_ = false;

    if (enemyInSight) {
        mode = BotMode::Fight;
        if (AimAndFire(*enemy, held, view)) {
            Stop();
        } else {
            WalkTo(enemy->position);
        }
    } else {
        if (enemy && recentlyHurt && hitPoints < coverHitPoints) {
            // hurt and the shooter out of sight: walking on would meet its fire in the open, so
            // it waits where it is, watching the way it will come
            mode = BotMode::Hold;
            Stop();
            hasAimPoint_ = true;
            aimOffset_ = {};
            if (now - lastHurtTime_ < kStillHitSeconds) {
                // hit again where it waits: the shooter is elsewhere, and it looks round for it
                const ViewAngles angles = AnglesOf(view.forward);
                aimPoint_ = view.eye + DirectionOfYaw(angles.yaw + kSearchTurnDegrees) * 10.0f;
            } else {
                aimPoint_ = enemy->position + Vec3(0, kChestHeight, 0);
            }
        } else if (WalkWithEscort(enemy)) {
            // down the escort's way first, fighting what shows itself on the way
        } else if (enemy) {
            Hunt(enemy->position);
        } else {
            Explore();
        }
        CommandFriends(view);
    }
    // a half-empty magazine is topped up while nothing is in sight
    if (held && !held->isMelee && !enemyInSight && !held->isReloading && hud.reserveAmmo > 0 &&
        hud.bulletsLeft >= 0 && hud.bulletsLeft * 2 < held->bulletsPerClip)
        Press(touch::kReload);
    KeepStance(view);
    CheckStuck();
}

void AutoPlayer::Fetch(BotMode why, Vec3 where, const KnownEnemy* enemy, const Weapon* held,
                       const ViewPose& view) {
    // to the pack or the box, shooting back on the way but never stopping for it
    mode = why;
    inCover_ = false;
    WalkTo(where);
    if (enemy && enemy->inSight) AimAndFire(*enemy, held, view);
    KeepStance(view);
    CheckStuck();
}

}  // namespace fps
