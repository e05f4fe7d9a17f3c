#pragma once

#include <cstdint>
#include <vector>

#include "game/autoplay/round_record.h"
#include "platform/core/component.h"
#include "platform/core/found_components.h"
#include "platform/reflect/type_info.h"

namespace fps {

class EnemyManager;
class PlayerVitals;
class PlayerWeaponSet;
class Weapon;

/// Keeps the score of one level for the balance report, on the player's object: the shots the
/// player fired and those that struck an NPC, the NPCs the player killed, the hit points lost,
/// and when the level was decided. It only watches; nothing in play reads it. It counts in
/// LateUpdate, after the frame's shots and before their dead go away.
class RoundTally final : public Component {
public:
    RoundTally();

    int shots = 0;            ///< shots and swings started
    int hits = 0;             ///< of them, those that struck an NPC
    int kills = 0;            ///< NPCs that died of the player's hits
    float damageTaken = 0;    ///< hit points lost, all told (healing does not take any back)
    double startTime = -1;    ///< game time of the level's first frame
    double clearedTime = -1;  ///< game time the enemy count reached 0; -1 not yet
    double downTime = -1;  ///< game time the hit points first fell below the loss line; -1 not yet
    bool keepRecord = true;  ///< fill the round's record too; off only to measure what it costs

    static void Describe(Builder<RoundTally>& type);

    void Start() override;
    void LateUpdate() override;

    /// Seconds of game time from the start to the decision (or to now, undecided).
    double DecidedAfter() const;
    /// The round's record so far, with what the level shows at the end counted in.
    const RoundRecord& record() { return recorder_.Finish(); }

private:
    PlayerVitals* vitals_ = nullptr;
    PlayerWeaponSet* weaponSet_ = nullptr;
    EnemyManager* enemies_ = nullptr;
    float lastHitPoints_ = -1;
    std::vector<double> lastShotTimes_;
    KeptTargets<Weapon> weapons_;  // the weapon set's, read every frame
    RoundRecorder recorder_;
};

}  // namespace fps
