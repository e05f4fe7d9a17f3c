#pragma once

#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

class AudioListener;

/// The sound and music switches of the settings panel. The choices live only in the store
/// ("SoundOn", "MusicOn": "True" or "False") and are enforced every frame: sound off disables
/// every audio listener, music off pauses the music (the audio source on this object).
class MusicManager final : public Component {
public:
    Ref<GameObject> SoundOn;   ///< indicator shown while sound is on
    Ref<GameObject> SoundOff;  ///< indicator shown while sound is off
    Ref<GameObject> MusicOn;   ///< indicator shown while music is on
    Ref<GameObject> MusicOff;  ///< indicator shown while music is off

    static void Describe(Builder<MusicManager>& type);

    void Start() override;
    void Update() override;

    void SoundOnOff();
    void MusicOnOff();

private:
    AudioSource* Music();
    void EnforceSound();
    void EnforceMusic();
    void SetListenersEnabled(bool enabled);
    /// Flips a stored "True"/"False" choice and its indicators; any other value is left alone.
    void Flip(std::string_view key, const Ref<GameObject>& onIndicator,
              const Ref<GameObject>& offIndicator);

    std::vector<AudioListener*> listeners_;  // refilled every frame; kept for its capacity
};

}  // namespace fps
