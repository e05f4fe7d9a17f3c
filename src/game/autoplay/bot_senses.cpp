/*
 * Gives the bot a player's knowledge of the scene: numbers read off the HUD texts, and a memory of
 * enemies, friends and pickups fed by sight and radar. Each BotSenses::Look marks what is visible
 * now, then drops memories that are too old, contradicted by the view or in excess of the HUD's
 * enemy count, and last notes new pickups. OnScreen supplies the geometry and InView adds the test
 * for obstacles. Pickups are not aged by Look; ForgetGonePickups clears them when called.
 */
#include "game/autoplay/bot_senses.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "gameplay/health_pickup.h"
#include "platform/core/world.h"
#include "platform/kit/ammo_pickup.h"
#include "platform/kit/faction.h"
#include "platform/kit/npc_health.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/text.h"

namespace fps {

// Accepts a leading minus but no plus and no spaces. `value` may be changed even on failure, as
// "12a" stores 12 before it is refused, so read it only when the result is true.
bool ParseWholeNumber(std::string_view text, int& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end;
}

// Splits at the first slash, so "12/60" gives 12 and 60, while "12/60/5" fails on its second part.
bool ParseAmmoText(std::string_view text, int& magazine, int& reserve) {
    std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    return ParseWholeNumber(text.substr(0, slash), magazine) &&
           ParseWholeNumber(text.substr(slash + 1), reserve);
}

HudReading ReadHud(const Text* health, const Text* enemies, const Text* ammo) {
    HudReading hud;
    int value = 0;
    if (health && ParseWholeNumber(health->text, value)) hud.hitPoints = value;
    if (enemies && ParseWholeNumber(enemies->text, value)) hud.enemiesLeft = value;
    int magazine = 0, reserve = 0;
    // Both ammunition figures are taken together or not at all; a readable magazine with a broken
    // reserve leaves both at -1.
    if (ammo && ParseAmmoText(ammo->text, magazine, reserve)) {
        hud.bulletsLeft = magazine;
        hud.reserveAmmo = reserve;
    }
    return hud;
}

bool LooksHostile(const GameObject& npc) {
    // a friend wears the player's side's colours; a body of no side is taken for a foe
    const FactionMember* side = npc.GetComponent<FactionMember>();
    return !side || side->Faction() != faction::kPlayerSide;
}

namespace {

bool InView(const ViewPose& view, Vec3 point, const SenseLimits& limits, PhysicsWorld& physics) {
    // The frustum test goes first, so a line is cast through the physics world only for points on
    // the screen.
    return OnScreen(view, point, limits) && !physics.Linecast(view.eye, point, limits.occluders);
}

// Remembers a pack or box lying in view.
void NoticePickup(const ViewPose& view, const Component& pickup, const SenseLimits& limits,
                  PhysicsWorld& physics, std::vector<KnownPickup>& known) {
    constexpr float kLyingHeight = 0.3f;  // metres: what shows of a pack on the floor
    const Vec3 position = pickup.transform().position();
    if (!InView(view, position + Vec3(0, kLyingHeight, 0), limits, physics)) return;
    const GameObject* object = &pickup.gameObject();
    // Matched by object, not by place, so looking at the same pack again adds nothing and the
    // position of the first sighting stays.
    const bool seen = std::any_of(known.begin(), known.end(),
                                  [&](const KnownPickup& p) { return p.pack.Get() == object; });
    if (!seen) known.push_back({&pickup.gameObject(), position});
}

}  // namespace

// Projects the point on the view's axes and compares it with the half width and height of the
// screen at that depth. With 60 degrees and 16:9, a point 10 metres ahead may lie up to 5.8 metres
// above or below the centre and 10.3 to either side.
bool OnScreen(const ViewPose& view, Vec3 point, const SenseLimits& limits) {
    const Vec3 toPoint = point - view.eye;
    const float distance = math::Magnitude(toPoint);
    if (distance > limits.sightRange) return false;
    // A point practically at the eye has no useful direction, so it counts as seen.
    if (distance < 0.01f) return true;
    // the camera never rolls: its right is level, its up square to the view
    Vec3 right = glm::cross(Vec3(0, 1, 0), view.forward);
    // Looking straight up or down makes the cross product vanish, and normalising it would divide
    // by zero; any level axis will do then.
    if (math::Magnitude(right) < 1e-4f) right = Vec3(1, 0, 0);
    right = glm::normalize(right);
    const Vec3 up = glm::cross(view.forward, right);
    const float ahead = glm::dot(toPoint, view.forward);
    if (ahead <= 0) return false;
    const float halfHeight = std::tan(glm::radians(limits.verticalFov) * 0.5f);
    const float halfWidth = halfHeight * limits.aspect;
    return std::abs(glm::dot(toPoint, right)) <= halfWidth * ahead &&
           std::abs(glm::dot(toPoint, up)) <= halfHeight * ahead;
}

BotSenses::BotSenses() {
    // a level's worth of each from the start, so that a fight's first looks and its spawns do
    // not grow the lists
    constexpr std::size_t kKnownAtFirst = 64;
    enemies_.reserve(kKnownAtFirst);
    pickups_.reserve(kKnownAtFirst);
    ammoBoxes_.reserve(kKnownAtFirst);
    friends_.reserve(kKnownAtFirst);
}

// The reference points into enemies_ and holds only until that list next grows or shrinks, so Look
// finishes with it before anything is forgotten.
KnownEnemy& BotSenses::Remember(GameObject& body) {
    for (KnownEnemy& known : enemies_) {
        if (known.body.Get() == &body) return known;
    }
    KnownEnemy& added = enemies_.emplace_back();
    added.body = &body;
    return added;
}

void BotSenses::Look(World& world, const ViewPose& view, Vec3 playerFeet, const SenseLimits& limits,
                     int enemiesShown) {
    const double now = world.time().time;
    PhysicsWorld& physics = world.physics();

    scene_.Refresh(world);
    // Cleared for all beforehand, because the loop below skips the dead and those out of reach,
    // which would otherwise keep an old mark.
    for (KnownEnemy& known : enemies_)
        known.inSight = false;
    friends_.clear();
    for (NPCHealth* npc : scene_.Of<NPCHealth>()) {
        if (npc->isDead || npc->hitPoints <= 0) continue;
        Vec3 feet = npc->transform().position();
        bool seen = InView(view, feet + Vec3(0, kChestHeight, 0), limits, physics);
        if (!LooksHostile(npc->gameObject())) {
            if (seen) friends_.push_back({&npc->gameObject(), feet});
            continue;
        }
        // Measured on the level, so an enemy on another floor still shows.
        bool onRadar = math::FlatDistance(feet, playerFeet) <= limits.radarRange;
        if (!seen && !onRadar) continue;
        KnownEnemy& known = Remember(npc->gameObject());
        if (seen) {
            // a short break (a frame behind a post) does not make it a new sighting
            if (known.lastSightTime < 0 || now - known.lastSightTime > 0.25)
                known.sightStartTime = now;
            // Set only after the gap was measured against the previous sighting. Seen at 10.0 and
            // again at 10.2, an enemy keeps its start time; seen again only at 10.3, it starts
            // afresh.
            known.lastSightTime = now;
        }
        known.inSight = seen;
        // A radar contact renews the place and the memory too, but leaves lastSightTime as it was.
        known.position = feet;
        known.lastKnownTime = now;
    }
    std::erase_if(enemies_, [&](const KnownEnemy& known) {
        return now - known.lastKnownTime > limits.memorySeconds;
    });
    // Needs the fresh inSight marks, and runs before the count is applied so that enemies known to
    // be gone do not take up places in it.
    ForgetWhatTheViewDenies(view, playerFeet, limits, physics);
    ForgetBeyondTheCount(enemiesShown);

    for (HealthPickup* pack : scene_.Of<HealthPickup>()) {
        if (!pack->isUsed) NoticePickup(view, *pack, limits, physics, pickups_);
    }
    for (AmmoPickup* box : scene_.Of<AmmoPickup>()) {
        if (!box->isUsed) NoticePickup(view, *box, limits, physics, ammoBoxes_);
    }
}

void BotSenses::ForgetWhatTheViewDenies(const ViewPose& view, Vec3 playerFeet,
                                        const SenseLimits& limits, PhysicsWorld& physics) {
    std::erase_if(enemies_, [&](const KnownEnemy& known) {
        // Look marks only living enemies, so one in sight needs no further check.
        if (known.inSight) return false;
        if (!InView(view, known.position + Vec3(0, kChestHeight, 0), limits, physics)) return false;
        // the spot is in plain view and the enemy not standing there: a body lying dead (or
        // already cleared away), or, from near enough to be sure, nobody at all
        const GameObject* body = known.body.Get();
        const NPCHealth* health = body ? body->GetComponent<NPCHealth>() : nullptr;
        const bool dead = !body || !body->activeInHierarchy() || !health || health->isDead ||
                          health->hitPoints <= 0;
        // From farther off, a living enemy missing from its spot is still remembered. With the
        // default of 8 metres, an empty spot seen from 20 metres proves nothing, from 5 it does.
        return dead || math::FlatDistance(playerFeet, known.position) <= limits.lookedThereRange;
    });
}

// With five remembered and three on the HUD, the two unseen ones with the oldest contact go. A
// negative count means it could not be read and changes nothing.
void BotSenses::ForgetBeyondTheCount(int enemiesShown) {
    if (enemiesShown < 0) return;
    while (enemies_.size() > static_cast<std::size_t>(enemiesShown)) {
        // more remembered than the HUD says are left: some died out of sight; the longest
        // unseen are the likeliest
        auto oldest = enemies_.end();
        for (auto it = enemies_.begin(); it != enemies_.end(); ++it) {
            if (it->inSight) continue;
            if (oldest == enemies_.end() || it->lastKnownTime < oldest->lastKnownTime) oldest = it;
        }
        // All that remain are in sight and none may be dropped; without this return the loop would
        // never end.
        if (oldest == enemies_.end()) return;
        enemies_.erase(oldest);
    }
}

const KnownEnemy* BotSenses::Nearest(Vec3 from) const {
    const KnownEnemy* best = nullptr;
    float bestDistance = 0;
    for (const KnownEnemy& known : enemies_) {
        // one in sight beats any that is only remembered or on the radar
        float distance = math::Distance(from, known.position) + (known.inSight ? 0.0f : 1000.0f);
        if (!best || distance < bestDistance) {
            best = &known;
            bestDistance = distance;
        }
    }
    return best;
}

void BotSenses::ForgetGonePickups(Vec3 playerFeet) {
    auto gone = [&](const KnownPickup& known) {
        const GameObject* pack = known.pack.Get();
        // An inactive pack is dropped only from within 3 metres, so the bot has to go there to
        // find out; one whose object no longer exists goes at once.
        return !pack ||
               (!pack->activeInHierarchy() && math::FlatDistance(playerFeet, known.position) < 3);
    };
    std::erase_if(pickups_, gone);
    std::erase_if(ammoBoxes_, gone);
}

// The pointer leads into the list passed in and holds only while that list is unchanged. Of two
// equally near, the earlier one wins.
const KnownPickup* BotSenses::NearestOf(const std::vector<KnownPickup>& known, Vec3 from) {
    const KnownPickup* best = nullptr;
    for (const KnownPickup& pickup : known) {
        if (!best || math::Distance(from, pickup.position) < math::Distance(from, best->position))
            best = &pickup;
    }
    return best;
}

}  // namespace fps
