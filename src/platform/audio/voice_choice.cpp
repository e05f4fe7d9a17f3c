#include "platform/audio/voice_choice.h"

namespace fps {

int ChooseVoice(std::span<const VoiceState> voices, int priority) {
    int weakest = -1;
    for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
        const VoiceState& voice = voices[static_cast<std::size_t>(i)];
        if (!voice.busy) return i;
        if (weakest < 0) {
            weakest = i;
            continue;
        }
        const VoiceState& held = voices[static_cast<std::size_t>(weakest)];
        if (voice.priority > held.priority ||
            (voice.priority == held.priority && voice.startedAt < held.startedAt))
            weakest = i;
    }
    if (weakest < 0) return -1;
    return voices[static_cast<std::size_t>(weakest)].priority >= priority ? weakest : -1;
}

}  // namespace fps
