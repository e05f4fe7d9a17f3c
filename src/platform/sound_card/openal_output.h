#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/audio_backend.h"
#include "platform/audio/voice_choice.h"
#include "platform/audio/wav_file.h"
#include "platform/audio/wav_stream.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace fps {

/// The sound card through OpenAL Soft. Clips are the WAV files of a folder of sounds, named as
/// the clips are ("PistolShot" is PistolShot.wav), read at their first play or the first frame
/// (every clip the library knows), and shared by every source that plays them; long
/// 16-bit ones (the music) are streamed from their files in small buffers. A fixed set of voices
/// plays them: when all are busy, the sound of the lowest priority gives way or, when that is the
/// new one, is not played. Once a frame the voices follow their sources (volume, mute, pitch,
/// position, velocity for the Doppler shift) and the ears follow the first enabled listener; with
/// none the game is silent. While game time stands still (time scale 0) the sounds of the world
/// (positional ones) hold, so a loop never sounds on through a pause; flat ones (music, the
/// screens) play on.
class OpenAlOutput final : public AudioBackend {
public:
    static constexpr int kVoices = 32;
    static constexpr double kStreamAbove = 10;        ///< seconds: longer clips are streamed
    static constexpr int kMostFramesASecond = 48000;  ///< the fastest rate a stream may have

    /// Null with the reason when no audio device opens.
    static std::unique_ptr<OpenAlOutput> Open(std::string soundFolder, std::string& why);
    ~OpenAlOutput() override;
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    void Request(AudioEvent::Kind kind, AudioSource& source, const AudioClip& clip,
                 float volumeScale) override;
    void Update(World& world) override;

    int voicesPlaying() const;
    /// Seconds of sound the device has put out since it opened; negative when it cannot say.
    double DeviceSeconds() const;

private:
    struct Sound {
        unsigned buffer = 0;  // the whole clip, when it is not streamed
        std::string path;     // read from, a piece at a time, when it is
        bool streamed = false;
        bool unreadable = false;
    };
    static constexpr int kStreamBuffers = 4;
    struct Voice {
        unsigned source = 0;
        std::array<unsigned, kStreamBuffers> streamBuffers{};  // made at its first stream
        Ref<AudioSource> owner;
        const Sound* sound = nullptr;
        bool oneShot = false;
        bool looping = false;
        bool heldByTime = false;
        bool paused = false;
        std::unique_ptr<WavStream> stream;  // its own reading of a streamed clip
        float volumeScale = 1;
        float gain = -1, pitch = -1;  // as last given to OpenAL
        Vec3 lastPosition{0.0f};
        bool placed = false;
    };

    OpenAlOutput(void* device, void* context, std::string soundFolder);
    const Sound* Find(const AudioClip& clip);
    Voice* MainVoiceOf(const AudioSource& source);
    void Start(AudioSource& source, const Sound& sound, bool oneShot, float volumeScale);
    void Free(int index);
    /// A fully positional source with a linear roll-off beyond its reach is heard not at all.
    bool Inaudible(const AudioSource& source) const;
    /// False when the voice is over and was freed.
    bool Follow(int index, AudioSource& owner, float seconds, bool timeStands);
    /// Queues up to `buffers` chunks of the voice's stream; a refill reuses finished buffers.
    void QueueStream(Voice& voice, int buffers, bool refill);
    void FollowListener(World& world, float seconds);

    void* device_;
    void* context_;
    std::string folder_;
    std::unordered_map<std::string, Sound> sounds_;  // nodes stay put: voices point into them
    std::array<Voice, kVoices> voices_{};
    std::array<VoiceState, kVoices> states_{};
    unsigned starts_ = 0;
    Vec3 listenerPosition_{0.0f};
    bool listenerPlaced_ = false;
    bool preloaded_ = false;
    float listenerGain_ = -1;
    std::vector<std::int16_t> chunk_;  // one stream buffer's samples, reused
};

}  // namespace fps
