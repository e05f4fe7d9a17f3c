#pragma once

#include <span>

namespace fps {

/// What the choice of a voice needs to know of each one.
struct VoiceState {
    bool busy = false;
    int priority = 128;      ///< of the source it plays for: 0 highest to 256 lowest
    unsigned startedAt = 0;  ///< a count that grows with each start
};

/// The voice a new sound of `priority` plays on: a free one, else the busy one of the lowest
/// priority (the oldest among equals) when the new sound ranks at least as high; -1 when the
/// new sound is the one to drop.
int ChooseVoice(std::span<const VoiceState> voices, int priority);

}  // namespace fps
