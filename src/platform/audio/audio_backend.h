#pragma once

#include <string>
#include <vector>

namespace fps {

/// What an audio source asks of the sound output.
struct AudioEvent {
    enum class Kind { Play, PlayOneShot, Stop, Pause, UnPause, Mute, Unmute };
    Kind kind;
    std::string source;  ///< path of the source's object
    std::string clip;
    float volume = 1;
    float pitch = 1;
};

/// The sound output behind every audio source: silent in headless runs, the sound card when a
/// window is open.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Submit(const AudioEvent& event) = 0;
    /// False while events would be dropped unseen: sources then skip building them (an event
    /// names its source by path, which costs an allocation).
    virtual bool IsTakingEvents() const { return true; }
};

/// Plays nothing and records what would have played, for tests and headless runs.
class SilentAudioBackend final : public AudioBackend {
public:
    void Submit(const AudioEvent& event) override {
        if (recording_) events_.push_back(event);
    }
    bool IsTakingEvents() const override { return recording_; }
    const std::vector<AudioEvent>& Events() const { return events_; }
    void Clear() { events_.clear(); }
    /// Recording is off by default so that long runs do not grow without end.
    void SetRecording(bool recording) { recording_ = recording; }

private:
    bool recording_ = false;
    std::vector<AudioEvent> events_;
};

}  // namespace fps
