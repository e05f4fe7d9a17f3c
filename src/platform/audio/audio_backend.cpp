/*
 * Tracks enabled listeners, clamps the volumes, and records sound requests in the silent output.
 * Listeners add and remove themselves through their enable and disable callbacks.
 */
#include "platform/audio/audio_backend.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace fps {

void AudioBackend::ListenerEnabled(AudioListener& listener, bool enabled) {
    auto found = std::find(listeners_.begin(), listeners_.end(), &listener);
    // Enabling twice adds no duplicate and keeps the place; disabling and enabling again moves the
    // listener to the end.
    if (enabled && found == listeners_.end()) listeners_.push_back(&listener);
    if (!enabled && found != listeners_.end()) listeners_.erase(found);
}

void AudioBackend::SetVolumes(float sound, float music) {
    soundVolume_ = std::clamp(sound, 0.0f, 1.0f);
    musicVolume_ = std::clamp(music, 0.0f, 1.0f);
}

// The recorded volume is the product: a source at 0.5 with scale 0.5 gives 0.25.
void SilentAudioBackend::Request(AudioEvent::Kind kind, AudioSource& source, const AudioClip& clip,
                                 float volumeScale) {
    // the object's path costs an allocation: built only when someone reads it
    if (!recording_) return;
    events_.push_back(
        {kind, source.gameObject().Path(), clip.name, source.volume * volumeScale, source.pitch});
}

void AudioListener::OnEnable() {
    world().audio().ListenerEnabled(*this, true);
}

void AudioListener::OnDisable() {
    // The list holds plain pointers, so a listener must leave it before it is destroyed.
    world().audio().ListenerEnabled(*this, false);
}

}  // namespace fps
