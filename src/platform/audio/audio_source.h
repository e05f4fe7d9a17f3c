#pragma once

#include <array>
#include <string_view>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace fps {

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

template <>
struct EnumNames<AudioRolloffMode> {
    static constexpr std::array<std::string_view, 3> names = {"Logarithmic", "Linear", "Custom"};
};

/// Plays clips on a scene object. Playback runs on real time (the time scale does not slow
/// sound), and a clip that is not looping stops at its end.
class AudioSource final : public Component {
public:
    AudioClip clip;
    float volume = 1;  ///< [0, 1]
    float pitch = 1;   ///< playback speed, > 0
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0;  ///< 0 flat (2D) to 1 fully positional (3D)
    float dopplerLevel = 1;
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;
    float minDistance = 1;    ///< metres
    float maxDistance = 500;  ///< metres
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    int priority = 128;  ///< 0 highest to 256 lowest

    static void Describe(Builder<AudioSource>& type);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(AudioClip oneShot, float volumeScale);
    void PlayOneShotAtFullVolume(AudioClip oneShot) { PlayOneShot(std::move(oneShot), 1.0f); }
    void SetMute(bool muted);

    /// True from Play until Stop or the clip's end, paused or not.
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    float time() const { return time_; }  ///< seconds into the clip
    int oneShotsPlayed() const { return oneShots_; }

    /// The sound output's own number for this source (its voice), -1 before it has one; only
    /// the output reads and writes it.
    int outputHandle = -1;

private:
    void Send(AudioEvent::Kind kind, const AudioClip& what, float volumeScale = 1.0f);

    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    int oneShots_ = 0;
};

}  // namespace fps
