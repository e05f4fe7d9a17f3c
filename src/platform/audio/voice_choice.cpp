/*
 * Picks a voice in one pass over the list, tracking the first free voice and the busy one to give
 * up first.
 */
#include "platform/audio/voice_choice.h"

namespace fps {

int ChooseVoice(std::span<const VoiceState> voices, int priority, unsigned clip) {
    int weakest = -1, free = -1;
    for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
        const VoiceState& voice = voices[static_cast<std::size_t>(i)];
        if (!voice.busy) {
            // Buffer 0 means none, so two zeros are no match.
            if (clip != 0 && voice.holds == clip) return i;
            if (free < 0) free = i;
            continue;
        }
        // With a free voice found, the rest of the scan only looks for a free one holding the
        // clip.
        if (free >= 0) continue;
        if (weakest < 0) {
            weakest = i;
            continue;
        }
        const VoiceState& held = voices[static_cast<std::size_t>(weakest)];
        const bool sameClip = clip != 0 && voice.holds == clip;
        const bool heldSameClip = clip != 0 && held.holds == clip;
        if (voice.priority != held.priority) {
            if (voice.priority > held.priority) weakest = i;
        } else if (sameClip != heldSameClip) {
            if (sameClip) weakest = i;
        } else if (voice.startedAt < held.startedAt) {
            weakest = i;
        }
    }
    if (free >= 0) return free;
    if (weakest < 0) return -1;
    // A larger number ranks lower: against a new sound of 128, a voice at 128 or 200 gives way,
    // one at 64 does not.
    return voices[static_cast<std::size_t>(weakest)].priority >= priority ? weakest : -1;
}

}  // namespace fps
