#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/autoplay/bot_skill.h"
#include "game/autoplay/round_record.h"

namespace fps {

class World;

/// One level played by the bot, from its first frame to the end panel.
struct RoundSetup {
    int level = 1;           ///< 1 to 20
    int weapon = 0;          ///< weapon index as on the selection screen: 0 pistol ... 5 sniper
    std::uint32_t seed = 1;  ///< the run's random seed
    std::string skill = "average";  ///< the bot's profile: "novice", "average" or "expert"
    int round = 0;                  ///< which of a sweep's rounds of the level, from 0
    double maxSeconds = 300;        ///< game seconds after which an undecided level counts as lost
    std::string contentDir;         ///< empty: the build's content
};

/// Stuck: nothing came nearer to an end for `kStuckSeconds` (no hit, no kill, the player no
/// nearer any living enemy), a level that a player would give up.
enum class RoundOutcome { Won, Lost, OutOfTime, Stuck, Failed };
inline constexpr double kStuckSeconds = 30;
const char* OutcomeName(RoundOutcome outcome);

/// How a round went.
struct RoundResult {
    int level = 0;
    std::uint32_t seed = 0;
    int weapon = 0;
    std::string skill = "average";
    int round = 0;
    RoundOutcome outcome = RoundOutcome::Failed;
    double seconds = 0;     ///< game seconds from the start to the last kill or the fatal hit
    float damageTaken = 0;  ///< hit points lost
    int shots = 0;
    int hits = 0;
    int kills = 0;
    std::uint64_t frames = 0;
    double gameSeconds = 0;       ///< game time played, the end panels' slow motion included
    double cpuSeconds = 0;        ///< processor time the round took
    std::uint64_t stateHash = 0;  ///< of the game as the round ended (HashGameState)
    std::string error;            ///< why a round failed to run
    RoundRecord record;           ///< what else the round showed: where, to whom, how it was spent

    bool won() const { return outcome == RoundOutcome::Won; }
};

/// A line a second while a level plays.
struct RoundProgress {
    double seconds = 0;  ///< game seconds since the level started
    int hitPoints = 0;
    int enemiesLeft = 0;
    int shots = 0;
    int hits = 0;
    std::string doing;  ///< what the bot is about: "hunt", "fight", "cover", ...
};
using RoundProgressFn = std::function<void(const RoundProgress&)>;

/// Puts the bot (playing at `skill`) and the score keeping on the player of the running
/// gameplay scene; false when the scene has no player.
bool AttachAutoPlayer(World& world, BotSkill skill = BotSkill::Average);

/// Plays the level in the running gameplay scene (the bot attached) until its end panel shows
/// or `maxSeconds` of game time pass, stepping `step` frames at a time; `progress` is called
/// once per second of game time.
RoundResult PlayAttachedRound(World& world, const std::function<void()>& step, double maxSeconds,
                              const RoundProgressFn& progress);

/// Called after every frame of a round, for a window to show it.
using RoundFrameFn = std::function<void(World&)>;

/// A fresh game in memory (empty store, the given seed), straight into the level with the
/// weapon, played by the bot at the setup's skill. The same setup plays the same round.
RoundResult PlayRound(const RoundSetup& setup, const RoundProgressFn& progress = {},
                      const RoundFrameFn& afterFrame = {});

}  // namespace fps
