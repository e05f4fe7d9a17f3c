#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/found_components.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/layer_mask.h"

namespace fps {

class GameObject;
class AmmoPickup;
class HealthPickup;
class NPCHealth;
class PhysicsWorld;
class Text;
class World;

/// What the in-play HUD shows, read from its texts the way a player reads them. A value that
/// cannot be read (no text, an empty or malformed one) is -1.
struct HudReading {
    int hitPoints = -1;    ///< the whole hit points of the health text
    int enemiesLeft = -1;  ///< the enemy count
    int bulletsLeft = -1;  ///< rounds in the magazine ("12/60": 12)
    int reserveAmmo = -1;  ///< reserve rounds ("12/60": 60)
};

/// A whole decimal number, optionally signed, with nothing else around it.
bool ParseWholeNumber(std::string_view text, int& value);
/// The ammunition text "MAGAZINE/RESERVE".
bool ParseAmmoText(std::string_view text, int& magazine, int& reserve);
/// Reads the three texts; any may be null.
HudReading ReadHud(const Text* health, const Text* enemies, const Text* ammo);

/// Where the player looks from and towards, as the main camera shows it.
struct ViewPose {
    Vec3 eye{0.0f};
    Vec3 forward{0, 0, 1};  ///< unit
};

/// How far the bot's senses reach; the same limits a person playing has.
struct SenseLimits {
    float verticalFov = 60;           ///< degrees from the screen's bottom edge to its top
    float aspect = 1280.0f / 720.0f;  ///< the screen's width over its height
    float sightRange = 150;           ///< metres
    float radarRange = 30;     ///< metres: the corner map shows NPCs this close, through walls
    float memorySeconds = 30;  ///< a sighting not renewed for this long is forgotten
    /// metres: a remembered enemy's spot looked at from this near, and nobody there, is
    /// forgotten (it moved off, or it lies dead out of the view's way)
    float lookedThereRange = 8;
    LayerMask occluders = LayerMask::LevelGeometry();  ///< what blocks the view: walls and cover
};

/// An NPC the bot knows of, from the view or the radar.
struct KnownEnemy {
    Ref<GameObject> body;
    Vec3 position{0.0f};        ///< feet, where it was last seen or shown
    double lastKnownTime = 0;   ///< game time of the last sighting or radar contact
    double lastSightTime = -1;  ///< game time it was last in sight; -1 never
    double sightStartTime = 0;  ///< game time since which it has been in sight without a break
    bool inSight = false;       ///< on screen with nothing in between, at the last look
};

/// A friend (an NPC of the player's side) on screen at the last look.
struct SeenFriend {
    Ref<GameObject> body;
    Vec3 position{0.0f};  ///< feet
};

/// A health pack or an ammunition box the bot saw lying about.
struct KnownPickup {
    Ref<GameObject> pack;
    Vec3 position{0.0f};
};

/// Height above an NPC's feet that the bot looks and aims at: the chest of a standing body.
inline constexpr float kChestHeight = 1.2f;

/// Whether `point` is on the screen: inside the view's frustum and in range. Nothing is
/// tested for what stands in between.
bool OnScreen(const ViewPose& view, Vec3 point, const SenseLimits& limits);

/// What the bot has seen and remembers. Look() is one glance: the screen (in the view's frustum,
/// in range, nothing solid in between) and the radar (near enough, seen through walls). It
/// learns of a death only as a player does: the body or the empty spot in view, or the HUD's
/// enemy count falling below the number it remembers (then the longest unseen are let go).
class BotSenses {
public:
    BotSenses();

    /// `enemiesShown` is the HUD's count of enemies left; below 0 when it cannot be read.
    void Look(World& world, const ViewPose& view, Vec3 playerFeet, const SenseLimits& limits,
              int enemiesShown = -1);

    const std::vector<KnownEnemy>& enemies() const { return enemies_; }
    const std::vector<KnownPickup>& pickups() const { return pickups_; }
    const std::vector<KnownPickup>& ammoBoxes() const { return ammoBoxes_; }
    /// The known pickup of `known` nearest to `from`; null when none.
    static const KnownPickup* NearestOf(const std::vector<KnownPickup>& known, Vec3 from);
    /// The friends on screen at the last look, nothing solid in between.
    const std::vector<SeenFriend>& friendsInSight() const { return friends_; }
    /// The known enemy nearest to `from`, those in sight first; null when none is known.
    const KnownEnemy* Nearest(Vec3 from) const;
    /// Forgets the packs and boxes that are plainly gone: destroyed, or not lying where the bot
    /// stands.
    void ForgetGonePickups(Vec3 playerFeet);

private:
    KnownEnemy& Remember(GameObject& body);
    void ForgetWhatTheViewDenies(const ViewPose& view, Vec3 playerFeet, const SenseLimits& limits,
                                 PhysicsWorld& physics);
    void ForgetBeyondTheCount(int enemiesShown);

    std::vector<KnownEnemy> enemies_;
    std::vector<KnownPickup> pickups_;
    std::vector<KnownPickup> ammoBoxes_;
    std::vector<SeenFriend> friends_;
    // what the scene holds to be looked at, found again only when the scene changed
    FoundComponents<NPCHealth, HealthPickup, AmmoPickup> scene_;
};

/// Whether the body on screen belongs to the other side: every NPC but those whose side
/// (`FactionMember`) is the player's, as their look shows a player.
bool LooksHostile(const GameObject& npc);

}  // namespace fps
