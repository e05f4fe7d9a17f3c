#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "game/autoplay/level_round.h"

namespace fps {

/// What a sweep plays: every level of a range with every weapon of a range, a number of
/// rounds each.
struct SweepRange {
    int firstLevel = 1;  ///< 1 to 20
    int lastLevel = 20;  ///< >= firstLevel
    int rounds = 5;      ///< rounds of each level and weapon, >= 1
    std::uint32_t seed = 1;
    int firstWeapon = 0;  ///< weapon indices as on the selection screen, 0 to 5
    int lastWeapon = 0;   ///< >= firstWeapon
};

/// A round's own seed: a hash of the sweep's seed and everything that tells the round apart, so
/// that two sweeps share a round only when they play the same one.
std::uint32_t RoundSeed(std::uint32_t seed, int level, int weapon, std::string_view skill,
                        int round);

/// The rounds of a sweep, round by round, each weapon in turn, each level in turn; every round
/// plays its `RoundSeed`, so a report is replayed exactly from its seed. `base` gives the rest
/// (skill, time limit, content).
std::vector<RoundSetup> BuildRounds(const SweepRange& range, const RoundSetup& base = {});

/// Shard `shard` (1 to `shards`) of a sweep's rounds: every `shards`-th round from the
/// `shard`-th, so shards of any count share the work evenly and together are the sweep.
std::vector<RoundSetup> ShardOf(const std::vector<RoundSetup>& setups, int shard, int shards);

/// Called as each round ends, with how many of the total have ended.
using RoundDoneFn = std::function<void(const RoundResult&, int done, int total)>;

/// Where a sweep's rounds play when it has more than one job: in child processes (a round that
/// crashes takes only its own process down) or on threads of this process (one process, half
/// the memory; no faster in the sweeps measured, as a child forks small and warms up once).
enum class RoundIsolation { Process, Thread };
const char* IsolationName(RoundIsolation isolation);
bool ParseIsolation(std::string_view name, RoundIsolation& isolation);

/// Plays the rounds, each in a game of its own: in this process one after another for
/// `jobs` <= 1, else `jobs` at once, in child processes or on threads as `isolation` says.
/// Results come back in the order of `setups`, the same wherever they were played; a round
/// whose process ended before it reported counts as failed.
std::vector<RoundResult> PlayRounds(const std::vector<RoundSetup>& setups, int jobs,
                                    const RoundDoneFn& onDone = {},
                                    RoundIsolation isolation = RoundIsolation::Process);

/// One result as a line of text for the way back from a child process, and back again; a round
/// played in this process takes the same way, so results never depend on where they were played.
std::string EncodeRound(const RoundResult& result);
bool DecodeRound(const std::string& line, RoundResult& result);

}  // namespace fps
