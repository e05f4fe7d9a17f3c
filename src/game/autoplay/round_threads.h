#pragma once

#include <vector>

#include "game/autoplay/round_pool.h"

namespace fps {

/// Plays the rounds on `threads` threads of this process, each taking the next round not yet
/// begun; `results` (one per setup) is filled in place and `onDone` called on the calling
/// thread as each round ends. A round that throws counts as failed with the reason.
void PlayRoundsOnThreads(const std::vector<RoundSetup>& setups, int threads,
                         std::vector<RoundResult>& results, const RoundDoneFn& onDone);

}  // namespace fps
