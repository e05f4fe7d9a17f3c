#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/autoplay/level_round.h"

namespace fps {

/// Every level from `first` to `last`, `rounds` times each, round by round; round r of level n
/// plays the seed `seed` + 1000 r + n, so each round has a seed of its own and a report is
/// replayed exactly from its first seed.
std::vector<RoundSetup> BuildRounds(int first, int last, int rounds, std::uint32_t seed,
                                    const RoundSetup& base = {});

/// Called as each round ends, with how many of the total have ended.
using RoundDoneFn = std::function<void(const RoundResult&, int done, int total)>;

/// Plays the rounds, each in a world of its own: in this process one after another for
/// `jobs` <= 1, else in `jobs` child processes at once (games may share a process, but the
/// engine's handle and cast tables are for one thread, so they take turns in it). Results
/// come back in the order of `setups`; a round whose process ended before it reported counts as
/// failed.
std::vector<RoundResult> PlayRounds(const std::vector<RoundSetup>& setups, int jobs,
                                    const RoundDoneFn& onDone = {});

/// One result as a line of text for the way back from a child process, and back again.
std::string EncodeRound(const RoundResult& result);
bool DecodeRound(const std::string& line, RoundResult& result);

}  // namespace fps
