/*
 * Turns the state of the player, weapon and NPCs into the signs shown over the 3D view. `Update`
 * first lets the Follow methods compare this frame with remembered values and note when a shot, a
 * loss of hit points or a changed order happened. It then rebuilds the frame from those times,
 * mostly as fades, so a sign outlives the frame that caused it. Calls must come with advancing
 * game time, since both the fades and the crosshair's movement depend on it.
 */
#include "platform/window/combat_feedback.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/gun_models.h"
#include "platform/render/shot_trace.h"
#include "platform/window/scene_renderer.h"

namespace fps {

namespace {

// Heat per shot; at 2.5 cooled per second, one shot's 0.35 is gone after 0.14 seconds.
constexpr float kSpreadPerShot = 0.35f;
constexpr float kHeatCoolsPerSecond = 2.5f;
constexpr float kSpreadPerMetreASecond = 0.12f;
constexpr float kEnemyReach = 150;  // metres the crosshair reddens over an enemy
constexpr float kNpcRadius = 0.4f, kNpcHeight = 1.8f;
// a shot that struck within this of the player, this long ago, is what hurt them
constexpr float kShotNearPlayer = 2.5f;
constexpr double kShotRecent = 0.5;
constexpr float kSightsTakeOver = 0.6f;  // aim fraction from which the crosshair is hidden

// 1 at `since` 0, falling to 0 at `length`
float Fade(double since, double length) {
    // A negative `since` also gives 0. The event times start at -16, so at game time 0 they are
    // already older than any fade.
    return since >= 0 && since < length ? static_cast<float>(1 - since / length) : 0.0f;
}

}  // namespace

void CombatFeedback::Update(const SceneSubjects& subjects, const RenderView& view, double now) {
    // The first call yields 0, as does time running backwards; a long gap counts as at most 0.25
    // seconds.
    const float dt =
        lastUpdate_ >= 0 ? static_cast<float>(std::clamp(now - lastUpdate_, 0.0, 0.25)) : 0.0f;
    lastUpdate_ = now;
    frame_ = FeedbackFrame{};
    if (!subjects.camera) return;

    // These run before the fades below, which read the times they set, so an event shows in the
    // frame that notices it.
    FollowShots(subjects, now);
    FollowDamage(subjects, now);
    FollowOrders(subjects, now);

    // the crosshair opens with moving and with each shot, and closes again at rest
    const Vec3 moved{view.position.x - lastEye_.x, 0, view.position.z - lastEye_.z};
    lastEye_ = view.position;
    if (dt > 0) {
        const float step = glm::length(moved);
        // A step of 2 metres or more in one frame counts as standing still, so a teleport does not
        // throw the crosshair open. The blend factor is capped at 1 so a long frame cannot
        // overshoot the target speed.
        speed_ += ((step < 2 ? step / dt : 0.0f) - speed_) * std::min(1.0f, dt * 8);
    }
    heat_ = std::max(0.0f, heat_ - kHeatCoolsPerSecond * dt);
    frame_.crosshairSpread = std::min(1.5f, heat_ + speed_ * kSpreadPerMetreASecond);

    frame_.hitMarker = Fade(now - hitAt_, kHitMarkerSeconds);
    frame_.killMarker = Fade(now - killAt_, kKillMarkerSeconds);
    frame_.damageFlash = Fade(now - damageAt_, kDamageFlashSeconds);
    if (damageFromKnown_) {
        frame_.damageDirectionStrength = Fade(now - damageAt_, kDamageDirectionSeconds);
        // the way to the shooter as the player now faces: it turns as the player turns
        const Vec3 forward = view.rotation * math::kForward, right = view.rotation * math::kRight;
        const Vec3 to = damageFrom_ - view.position;
        // Only ground components count: a shooter exactly to the right has no forward part, giving
        // pi/2.
        frame_.damageDirection =
            std::atan2(to.x * right.x + to.z * right.z, to.x * forward.x + to.z * forward.z);
    }
    frame_.lowHealth = subjects.playerMaxHitPoints > 0 && subjects.playerHitPoints > 0 &&
                       subjects.playerHitPoints < kLowHealth;
    if (!orderLine_.empty() && now - orderAt_ < kOrderLineSeconds) {
        frame_.orderLine = orderLine_;
        frame_.orderLineStrength = Fade(now - orderAt_, kOrderLineSeconds);
    }

    // Returning here leaves the weapon signs at their defaults: no crosshair, no scope and a
    // negative reload progress.
    if (!subjects.weapon || subjects.thirdPerson) return;
    const SceneSubjects::Weapon& weapon = *subjects.weapon;
    const GunShape& shape = ShapeOf(GunModelFor(weapon.name, weapon.isMelee, weapon.range));
    frame_.scope = shape.scoped && weapon.aimFraction > kScopeShownAt;
    // at the sights the gun's own sights take the crosshair's place
    frame_.crosshair = !frame_.scope && (weapon.isMelee || weapon.aimFraction < kSightsTakeOver);
    frame_.overEnemy = OverEnemy(subjects, view);
    // The start is taken only when reloading begins; 0.5 seconds into a 2 second reload gives
    // 0.25.
    if (weapon.isReloading && !wasReloading_) reloadStart_ = now;
    wasReloading_ = weapon.isReloading;
    if (weapon.isReloading)
        frame_.reloadProgress =
            weapon.reloadTime > 0
                ? std::clamp(static_cast<float>((now - reloadStart_) / weapon.reloadTime), 0.0f,
                             1.0f)
                : 1.0f;
}

void CombatFeedback::FollowShots(const SceneSubjects& subjects, double now) {
    if (!subjects.weapon) return;
    const SceneSubjects::Weapon& weapon = *subjects.weapon;
    // a weapon first seen, or taken up again, shows no sign for a shot long past
    const bool fresh = weapon.shotTime != lastShot_ && weapon.shotTime <= now &&
                       now - weapon.shotTime < kHitMarkerSeconds;
    // Stored even when the shot is not fresh, so each shot time is considered once.
    lastShot_ = weapon.shotTime;
    if (!fresh) return;
    if (!weapon.isMelee) heat_ = std::min(1.5f, heat_ + kSpreadPerShot);
    // The shot's own time is used, not `now`, so a shot noticed late is already partly faded.
    if (weapon.struckNpc) hitAt_ = weapon.shotTime;
    if (weapon.killedNpc) killAt_ = weapon.shotTime;
}

void CombatFeedback::FollowDamage(const SceneSubjects& subjects, double now) {
    const float hitPoints = subjects.playerHitPoints;
    // The remembered value starts at -1, so the first reading never counts as damage.
    const bool hurt = lastHitPoints_ >= 0 && hitPoints < lastHitPoints_;
    lastHitPoints_ = hitPoints;
    if (!hurt || subjects.players.empty()) return;
    damageAt_ = now;
    // the NPC whose latest shot struck a body beside the player is the one that hurt them
    const Vec3 player = subjects.players.front()->position();
    const ShotTrace* source = nullptr;
    for (const SceneSubjects::Npc& npc : subjects.npcs) {
        const ShotTrace* shot = npc.shot;
        if (!shot || !shot->struckBody || now - shot->time > kShotRecent) continue;
        const Vec3 off = shot->to - player;
        if (std::hypot(off.x, off.z) > kShotNearPlayer) continue;
        // Among several matching shots the latest wins.
        if (!source || shot->time > source->time) source = shot;
    }
    // Cleared when no shot matches, so new damage never points towards an earlier shooter.
    damageFromKnown_ = source != nullptr;
    if (source) damageFrom_ = source->from;
}

void CombatFeedback::FollowOrders(const SceneSubjects& subjects, double now) {
    // Marks everyone unseen, then the loop marks those still present; whoever stays unmarked is
    // dropped at the end, so friends who died or left do not pile up.
    for (FriendMemory& known : friends_)
        known.seen = false;
    for (const SceneSubjects::Npc& npc : subjects.npcs) {
        if (!npc.takesOrders || !npc.alive) continue;
        const std::uint64_t handle = HandleOf(npc.transform->gameObject());
        auto known = std::find_if(friends_.begin(), friends_.end(),
                                  [&](const FriendMemory& f) { return f.handle == handle; });
        if (known == friends_.end()) {
            // A friend met for the first time is only remembered; a line needs a later change. The
            // `continue` also matters because `push_back` may invalidate `known`.
            friends_.push_back({handle, npc.following, true});
            continue;
        }
        known->seen = true;
        if (known->following == npc.following) continue;
        known->following = npc.following;
        // The view points at string literals, which live for the whole program, so it stays valid
        // across frames.
        orderLine_ = npc.following ? "Following" : "Holding";
        orderAt_ = now;
    }
    std::erase_if(friends_, [](const FriendMemory& f) { return !f.seen; });
}

bool CombatFeedback::OverEnemy(const SceneSubjects& subjects, const RenderView& view) {
    const Vec3 eye = view.position, ahead = view.rotation * math::kForward;
    for (const SceneSubjects::Npc& npc : subjects.npcs) {
        if (!npc.alive || !npc.hostile) continue;
        // the nearest approach of the view's ray to the NPC's upright body
        const Vec3 base = npc.transform->position();
        const Vec3 to = base + Vec3{0, kNpcHeight * 0.5f, 0} - eye;
        // Distance along the view to the point nearest the body's middle, 0.9 metres above its
        // base; zero or less means the NPC is not ahead.
        const float along = glm::dot(to, ahead);
        if (along <= 0 || along > kEnemyReach) continue;
        const Vec3 closest = eye + ahead * along;
        const float height = closest.y - base.y;
        if (height < 0 || height > kNpcHeight) continue;
        // That point must lie within the body's height and radius: 1.6 metres up and 0.3 metres
        // aside counts, 0.5 aside does not.
        if (std::hypot(closest.x - base.x, closest.z - base.z) < kNpcRadius) return true;
    }
    return false;
}

}  // namespace fps
