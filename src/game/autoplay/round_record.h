#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/found_components.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace fps {

class AI;
class AutoPlayer;
class GameObject;
class NPCGun;
class NPCHealth;
class PlayerVitals;
class Weapon;
class World;

/// The bot's modes a round's time is split over, in the record's column order; any other mode
/// (the first frames, the end) counts as "other".
inline constexpr std::array<std::string_view, 8> kBotModes = {
    "explore", "hunt", "hold", "fight", "cover", "heal", "command", "other"};

/// What the bot is doing, as one of `kBotModes`.
std::size_t BotModeIndex(const AutoPlayer& bot);

/// A point of the level seen from above: x and z of world space, metres.
struct GroundPoint {
    float x = 0;
    float z = 0;
};

/// Why and where a round went as it did, beyond the score. Times are game seconds from the
/// level's first frame; -1 where the thing never happened.
struct RoundRecord {
    double firstDamageSeconds = -1;  ///< the first hit point lost
    double ammoOutSeconds = -1;      ///< every gun held empty, magazine and reserve
    bool died = false;               ///< the hit points fell below the loss line
    Vec3 deathPosition{0.0f};        ///< where the player stood then
    std::string killer;              ///< "PREFAB:NAME" of the NPC whose shot did it; may be empty
    bool killerKnown = false;
    GroundPoint killerPosition;  ///< where that NPC stood when it fired
    float damageDealt = 0;       ///< hit points the player's shots and swings took from NPCs
    int healthPickups = 0;       ///< health packs used
    int friendsOrdered = 0;      ///< times a friend started to follow the player
    int triggersEntered = 0;     ///< move triggers the player fired
    std::array<double, kBotModes.size()> modeSeconds{};  ///< game seconds in each of kBotModes
    std::vector<GroundPoint> damagePositions;  ///< where the player stood at each hit taken
};

/// Watches one round from the player's side and fills its record. The round's tally drives it
/// from its LateUpdate, after the frame's shots and before their dead go away; it changes
/// nothing in play.
class RoundRecorder {
public:
    RoundRecorder();
    void Begin(World& world, PlayerVitals* vitals, double startTime);
    /// A shot or swing of the player's struck `npc` this frame.
    void PlayerStruck(const NPCHealth& npc);
    /// The player lost hit points this frame.
    void PlayerHurt(double now);
    /// The player fell below the loss line this frame.
    void PlayerDown(double now);
    /// The rest of the frame: ammunition (of `weapons`, the weapon set's as the frame found
    /// them), the bot's mode, the NPCs' hit points.
    void EndFrame(double now, double frameSeconds, const std::vector<Weapon*>& weapons);
    /// Counts what the level shows at the end (packs used, triggers fired) into the record.
    const RoundRecord& Finish();

private:
    struct TrackedNpc {
        Ref<GameObject> body;
        Ref<NPCHealth> health;  // read every frame, so not looked up on the body each time
        float hitPoints = 0;
        const NPCHealth* found = nullptr;  // what `health` reads while the scene stands
    };
    struct TrackedFriend {
        Ref<GameObject> body;
        bool followed = false;
        const AI* found = nullptr;  // the body's agent while the scene stands
    };
    void RefreshScene();
    // looks the tracked NPCs and friends up again once the scene has changed since the last
    void ResolveTracked();
    float* TrackedHitPoints(const GameObject& body);
    std::string KillerName(const GameObject& npc) const;

    World* world_ = nullptr;
    PlayerVitals* vitals_ = nullptr;
    AutoPlayer* bot_ = nullptr;
    double startTime_ = 0;
    double nextRefresh_ = 0;
    RoundRecord record_;
    // the bodies and agents in the scene, found again only when the scene changed
    FoundComponents<NPCHealth, AI> scene_;
    std::vector<TrackedNpc> npcs_;       // hit points at the last frame's end
    std::vector<TrackedNpc> refreshed_;  // the next, kept so a refresh allocates nothing
    FoundComponents<NPCGun> guns_;       // searched on the frames the player is hurt
    std::vector<TrackedFriend> friends_;
    std::uint64_t resolvedEpoch_ = 0;  // the scene the tracked ones were looked up in
    bool resolved_ = false;            // none looked up since the last refresh
    Ref<GameObject> lastAttacker_;     // named only at the death: the name reads the level's file
    bool attacked_ = false;
    GroundPoint lastAttackerPosition_;
};

}  // namespace fps
