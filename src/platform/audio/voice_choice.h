#pragma once

#include <span>

namespace fps {

/// What the choice of a voice needs to know of each one.
struct VoiceState {
    bool busy = false;
    int priority = 128;      ///< of the source it plays for: 0 highest to 256 lowest
    unsigned startedAt = 0;  ///< a count that grows with each start
    unsigned holds = 0;      ///< the clip's buffer it still holds from its last sound; 0 none
};

/// The voice a new sound of `priority` (its clip's buffer `clip`) plays on: a free one that
/// still holds the clip (giving a voice another buffer costs the output an allocation), else
/// any free one, else the busy one of the lowest priority when the new sound ranks at least as
/// high (among equals one playing the same clip, whose cut is heard least, then the oldest);
/// -1 when the new sound is the one to drop.
int ChooseVoice(std::span<const VoiceState> voices, int priority, unsigned clip = 0);

}  // namespace fps
