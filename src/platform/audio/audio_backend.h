#pragma once

#include <string>
#include <vector>

namespace fps {

class AudioListener;
class AudioSource;
struct AudioClip;
class World;

/// What an audio source asks of the sound output.
struct AudioEvent {
    enum class Kind { Play, PlayOneShot, Stop, Pause, UnPause, Mute, Unmute };
    Kind kind;
    std::string source;  ///< path of the source's object
    std::string clip;
    float volume = 1;
    float pitch = 1;
};

/// The sound output behind every audio source: silent in headless runs and tests, OpenAL Soft
/// when a window is open. Sources reach it by reference (each keeps the handle the output gave
/// it); what it plays follows the sources' fields and objects once a frame, in Update.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// `clip` is what plays: the source's clip, or the one-shot's; `volumeScale` a one-shot's.
    virtual void Request(AudioEvent::Kind kind, AudioSource& source, const AudioClip& clip,
                         float volumeScale) = 0;
    /// Once a frame, after the frame's moves and destructions.
    virtual void Update(World& world) { (void)world; }

    /// Enabled listeners, in the order they were enabled; the first active one hears.
    const std::vector<AudioListener*>& listeners() const { return listeners_; }
    void ListenerEnabled(AudioListener& listener, bool enabled);
    void TakeListenersFrom(AudioBackend& other) { listeners_ = std::move(other.listeners_); }

    /// The player's volumes from the window's settings, each [0, 1]: the music (the long,
    /// streamed clips) and every other sound. An output that plays applies them to its gains.
    void SetVolumes(float sound, float music);
    float soundVolume() const { return soundVolume_; }
    float musicVolume() const { return musicVolume_; }

private:
    std::vector<AudioListener*> listeners_;
    float soundVolume_ = 1, musicVolume_ = 1;
};

/// Plays nothing and records what would have played, for tests and headless runs.
class SilentAudioBackend final : public AudioBackend {
public:
    void Request(AudioEvent::Kind kind, AudioSource& source, const AudioClip& clip,
                 float volumeScale) override;
    const std::vector<AudioEvent>& Events() const { return events_; }
    void Clear() { events_.clear(); }
    /// Recording is off by default so that long runs do not grow without end.
    void SetRecording(bool recording) { recording_ = recording; }

private:
    bool recording_ = false;
    std::vector<AudioEvent> events_;
};

}  // namespace fps
