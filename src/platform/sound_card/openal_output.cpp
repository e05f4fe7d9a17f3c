/*
 * Audio sources are heard through a fixed set of voices, each owning one OpenAL source. Request
 * turns play, stop and pause events into voices started, freed or paused, and Update then moves
 * the listener and brings every busy voice in line with its AudioSource. voices_ and states_ share
 * one index: the first holds the playing details, the second what is needed to choose a voice.
 * Long clips are streamed in chunks, the others sit whole in buffers shared by the voices.
 */
#include "platform/sound_card/openal_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace fps {

namespace {
constexpr double kChunkSeconds = 0.25;  // one stream buffer

// The engine is left-handed with +z ahead; OpenAL is right-handed with -z ahead.
void ToAl(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

ALenum FormatOf(int channels) {
    // Any count but two is taken as mono. OpenAL places only mono sounds in space; stereo ones
    // play flat whatever position their source has.
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

ALCdevice* Device(void* device) {
    return static_cast<ALCdevice*>(device);
}
}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::Open(std::string soundFolder, std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no audio device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        why = "the audio device refused a context";
        // A context can exist and still fail to become current, so it is destroyed here, before
        // the device it belongs to is closed.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(device, context, std::move(soundFolder)));
}

OpenAlOutput::OpenAlOutput(void* device, void* context, std::string soundFolder)
    : device_(device), context_(context), folder_(std::move(soundFolder)) {
    // each source brings its own roll-off (linear or logarithmic)
    if (alIsExtensionPresent("AL_EXT_source_distance_model")) alEnable(AL_SOURCE_DISTANCE_MODEL);
    // This context-wide model is what counts where the extension is absent; with it, Start picks
    // the model for each source.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(1);
    for (Voice& voice : voices_)
        alGenSources(1, &voice.source);
    // Sized once for the worst case, a stereo chunk at the highest rate streamed, so refills
    // allocate nothing. At 44100 frames a second a chunk would be 11025 frames, or 22050 samples.
    // Find keeps faster files out of streaming, since they would overrun it.
    chunk_.resize(static_cast<std::size_t>(kChunkSeconds * kMostFramesASecond * 2));
}

OpenAlOutput::~OpenAlOutput() {
    for (Voice& voice : voices_) {
        alSourceStop(voice.source);
        // OpenAL refuses to delete a buffer that a source still holds, so every source lets go of
        // its buffers before the shared ones are deleted below.
        alSourcei(voice.source, AL_BUFFER, 0);
        alDeleteSources(1, &voice.source);
        if (voice.streamBuffers[0]) alDeleteBuffers(kStreamBuffers, voice.streamBuffers.data());
    }
    for (auto& [name, sound] : sounds_) {
        if (sound.buffer) alDeleteBuffers(1, &sound.buffer);
    }
    // The context must stop being current before it is destroyed, and the device can close only
    // once its contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(Device(device_));
}

const OpenAlOutput::Sound* OpenAlOutput::Find(const AudioClip& clip) {
    auto found = sounds_.find(clip.name);
    if (found == sounds_.end()) {
        // The entry is made before the file is read, so a failure is remembered too and later
        // calls do not go back to the disk. Entries stay until the output is destroyed, because
        // voices keep pointers to them.
        Sound& sound = sounds_[clip.name];
        const std::string path = folder_ + "/" + clip.name + ".wav";
        std::string error;
        WavStream probe;
        PcmSound pcm;
        // Only the path is kept for a long clip, as each voice opens its own stream. A file the
        // probe cannot open falls through to the full read, which then reports the reason.
        if (probe.Open(path, error) && probe.seconds() > kStreamAbove &&
            probe.rate() <= kMostFramesASecond) {
            sound.streamed = true;
            sound.path = path;
        } else if (!ReadWavFile(path, pcm, error)) {
            // once per clip: the source stays silent and the game goes on
            Log::Error("sound clip '{}' is silent: cannot read {}: {}", clip.name, path, error);
            sound.unreadable = true;
        } else {
            alGenBuffers(1, &sound.buffer);
            alBufferData(sound.buffer, FormatOf(pcm.channels), pcm.samples.data(),
                         static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.rate);
        }
        found = sounds_.find(clip.name);
    }
    return found->second.unreadable ? nullptr : &found->second;
}

OpenAlOutput::Voice* OpenAlOutput::MainVoiceOf(const AudioSource& source) {
    const int index = source.outputHandle;
    if (index < 0 || index >= kVoices) return nullptr;
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    // The handle alone proves nothing, since the voice may have passed to another source or be
    // playing a one-shot. It counts only while the voice is busy with this source's main sound.
    const bool ours = states_[static_cast<std::size_t>(index)].busy && !voice.oneShot &&
                      voice.owner.Get() == &source;
    return ours ? &voice : nullptr;
}

void OpenAlOutput::Request(AudioEvent::Kind kind, AudioSource& source, const AudioClip& clip,
                           float volumeScale) {
    using Kind = AudioEvent::Kind;
    Voice* main = MainVoiceOf(source);
    switch (kind) {
        case Kind::Play:
            // A source has at most one main sound, so playing again ends the old one first and its
            // voice is free for the new. One-shots overlap, and stop and pause leave them alone.
            if (main) Free(source.outputHandle);
            if (const Sound* sound = Find(clip)) Start(source, *sound, false, 1);
            break;
        case Kind::PlayOneShot:
            if (const Sound* sound = Find(clip)) Start(source, *sound, true, volumeScale);
            break;
        case Kind::Stop:
            if (main) Free(source.outputHandle);
            break;
        case Kind::Pause:
            if (main) {
                main->paused = true;
                alSourcePause(main->source);
            }
            break;
        case Kind::UnPause:
            if (main && main->paused) {
                main->paused = false;
                // While the time scale holds the voice, only the flag is cleared; Follow starts it
                // when time runs again.
                if (!main->heldByTime) alSourcePlay(main->source);
            }
            break;
        case Kind::Mute:
        case Kind::Unmute:
            break;  // the gain follows `mute` at the next update
    }
}

void OpenAlOutput::Start(AudioSource& source, const Sound& sound, bool oneShot, float volumeScale) {
    // a short sound already out of earshot is not worth a voice
    if (oneShot && Inaudible(source)) return;
    const int index = ChooseVoice(states_, source.priority, sound.buffer);
    if (index < 0) return;  // every voice plays something that ranks higher
    // The chosen voice may still be playing something that ranks lower. Freeing it cuts that sound
    // and resets its owner's handle before the voice changes hands.
    if (states_[static_cast<std::size_t>(index)].busy) Free(index);
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    VoiceState& state = states_[static_cast<std::size_t>(index)];
    // Must be worked out before the next line overwrites the state. A streamed sound records 0 as
    // held, because it takes the clip's buffer off the source further down.
    const bool holdsIt = !sound.streamed && state.holds == sound.buffer;
    state = {true, source.priority, ++starts_, sound.streamed ? 0u : sound.buffer};
    voice.owner = &source;
    voice.sound = &sound;
    voice.oneShot = oneShot;
    voice.looping = !oneShot && source.loop;
    voice.heldByTime = voice.paused = false;
    voice.volumeScale = volumeScale;
    // No pitch in use falls below 0.01 and no clamped volume below 0, so -1 makes Follow send both
    // values on its first pass.
    voice.gain = voice.pitch = -1;
    voice.placed = false;
    if (!oneShot) source.outputHandle = index;

    const ALuint al = voice.source;
    const bool linear = source.rolloffMode == AudioRolloffMode::Linear;
    alSourcei(al, AL_DISTANCE_MODEL,
              linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
    alSourcef(al, AL_REFERENCE_DISTANCE, std::max(source.minDistance, 0.01f));
    // The far limit never lies below the near one: a minimum of 5 with a maximum of 2 gives 5.
    alSourcef(al, AL_MAX_DISTANCE, std::max(source.maxDistance, source.minDistance));
    alSourcef(al, AL_ROLLOFF_FACTOR, source.spatialBlend > 0 ? 1.0f : 0.0f);
    // A flat source is placed relative to the listener at zero and without roll-off, so it sounds
    // the same wherever the listener goes. The zero position also clears what the voice's previous
    // sound left there.
    alSourcei(al, AL_SOURCE_RELATIVE, source.spatialBlend > 0 ? AL_FALSE : AL_TRUE);
    const ALfloat zero[3] = {0, 0, 0};
    alSourcefv(al, AL_POSITION, zero);
    alSourcefv(al, AL_VELOCITY, zero);
    if (sound.streamed) {
        if (!voice.streamBuffers[0]) alGenBuffers(kStreamBuffers, voice.streamBuffers.data());
        // OpenAL does not queue buffers on a source that holds a single clip's buffer, so that one
        // is taken off first.
        alSourcei(al, AL_BUFFER, 0);
        // Looping stays off in OpenAL for streams: it would repeat the queued chunks and never
        // report them as processed. QueueStream rewinds the file instead.
        alSourcei(al, AL_LOOPING, AL_FALSE);
        if (!voice.stream) voice.stream = std::make_unique<WavStream>();
        std::string error;
        if (!voice.stream->Open(sound.path, error))
            Log::Error("sound clip streamed from {} stops: {}", sound.path, error);
        QueueStream(voice, kStreamBuffers, false);
    } else {
        // OpenAL allocates when a source is given a buffer: a voice keeps the one it holds
        if (!holdsIt) alSourcei(al, AL_BUFFER, static_cast<ALint>(sound.buffer));
        alSourcei(al, AL_LOOPING, voice.looping ? AL_TRUE : AL_FALSE);
    }
    // Gain, pitch and place are set before the first sample is heard. The zero time matters: a
    // reused source may still read as stopped, and Follow would otherwise take the new sound for a
    // finished one and free it.
    Follow(index, source, 0, false);
    alSourcePlay(al);
}

void OpenAlOutput::QueueStream(Voice& voice, int buffers, bool refill) {
    WavStream& stream = *voice.stream;
    // A chunk is a quarter of a second at the file's own rate; at 22050 frames a second that is
    // 5512 frames, the half frame being dropped.
    const auto chunkFrames = static_cast<std::size_t>(kChunkSeconds * stream.rate());
    for (int i = 0; i < buffers; ++i) {
        std::size_t frames = stream.Read(chunk_.data(), chunkFrames);
        if (frames == 0 && voice.looping) {
            // The rewind is tried once for each buffer, so a looping file without any frames ends
            // at the test below and does not spin here.
            stream.Rewind();  // the loop goes on without a gap
            frames = stream.Read(chunk_.data(), chunkFrames);
        }
        // At the end of a sound that does not loop nothing more is queued; the source plays out
        // what it has and stops, and Follow then frees the voice.
        if (frames == 0) return;
        // the buffers go round: a refill takes back the one the source finished first
        ALuint buffer = voice.streamBuffers[static_cast<std::size_t>(i)];
        // The call writes the name of the buffer it took off into `buffer`, so the one picked by
        // index counts only on the first fill.
        if (refill) alSourceUnqueueBuffers(voice.source, 1, &buffer);
        alBufferData(buffer, FormatOf(stream.channels()), chunk_.data(),
                     static_cast<ALsizei>(frames * static_cast<std::size_t>(stream.channels()) *
                                          sizeof(std::int16_t)),
                     stream.rate());
        alSourceQueueBuffers(voice.source, 1, &buffer);
    }
}

void OpenAlOutput::Free(int index) {
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    alSourceStop(voice.source);
    // a stream's buffers go back to it; a clip's buffer stays for the voice's next sound
    if (voice.sound && voice.sound->streamed) {
        // Detaching drops the whole queue at once, which OpenAL allows only on a source that is
        // not playing or paused; hence the stop above.
        alSourcei(voice.source, AL_BUFFER, 0);
        voice.stream->Close();
    }
    // The handle is cleared only if it still names this voice. A one-shot that ends must not make
    // its source lose track of its main sound.
    if (AudioSource* owner = voice.owner.Get(); owner && owner->outputHandle == index)
        owner->outputHandle = -1;
    voice.owner = nullptr;
    voice.sound = nullptr;
    // Only `busy` is cleared. `holds` keeps naming the buffer still on the source, so Start can
    // skip attaching the same one again.
    states_[static_cast<std::size_t>(index)].busy = false;
}

bool OpenAlOutput::Follow(int index, AudioSource& owner, float seconds, bool timeStands) {
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    const ALuint al = voice.source;
    const bool positional = owner.spatialBlend > 0;

    // Standing time silences only sounds placed in the world; flat ones play on.
    const bool hold = timeStands && positional;
    if (hold != voice.heldByTime) {
        voice.heldByTime = hold;
        if (hold) {
            alSourcePause(al);
        } else if (!voice.paused) {
            alSourcePlay(al);
        }
    }
    if (voice.sound->streamed) {
        ALint processed = 0;
        alGetSourcei(al, AL_BUFFERS_PROCESSED, &processed);
        if (processed > 0) QueueStream(voice, processed, true);
    }
    ALint state = AL_PLAYING;
    alGetSourcei(al, AL_SOURCE_STATE, &state);
    // A paused or held source reads as paused, not stopped, so it keeps its voice for as long as
    // the pause lasts.
    if (state == AL_STOPPED && seconds > 0) {
        ALint queued = 0;
        alGetSourcei(al, AL_BUFFERS_QUEUED, &queued);
        const bool starved = voice.sound->streamed && voice.looping && queued > 0;
        if (!starved) {
            Free(index);
            return false;
        }
        alSourcePlay(al);  // a stream that ran dry during a stall picks up again
    }

    // Being streamed is what makes a sound music here: it follows the music volume, while clips
    // held whole follow the sound volume.
    const float player = voice.sound->streamed ? musicVolume() : soundVolume();
    // The clamp comes before the player's setting, so a loud one-shot cannot exceed it. A volume
    // of 0.8 at scale 2 is cut to 1, and a setting of 0.5 then gives 0.5.
    const float gain =
        owner.mute ? 0.0f : std::clamp(owner.volume * voice.volumeScale, 0.0f, 1.0f) * player;
    if (gain != voice.gain) alSourcef(al, AL_GAIN, voice.gain = gain);
    const float pitch = std::clamp(owner.pitch, 0.01f, 4.0f);
    if (pitch != voice.pitch) alSourcef(al, AL_PITCH, voice.pitch = pitch);
    if (positional) {
        // a partly flat source sits between the ears and its object
        const Vec3 object = owner.transform().position();
        // With a blend of 0.25, the listener at x 0 and the object at x 8, the sound sits at x 2.
        const Vec3 position = owner.spatialBlend >= 1
                                  ? object
                                  : math::Lerp(listenerPosition_, object, owner.spatialBlend);
        if (!voice.placed || position != voice.lastPosition) {
            ALfloat at[3];
            ToAl(position, at);
            alSourcefv(al, AL_POSITION, at);
            // A first placement has no earlier position to measure from and gets no velocity,
            // which avoids a false Doppler shift. Later, a move of 0.5 in 0.02 seconds is 25 a
            // second, scaled by the source's Doppler level.
            const Vec3 velocity = voice.placed && seconds > 0 ? (position - voice.lastPosition) /
                                                                    seconds * owner.dopplerLevel
                                                              : Vec3(0.0f);
            ALfloat moving[3];
            ToAl(velocity, moving);
            alSourcefv(al, AL_VELOCITY, moving);
            voice.lastPosition = position;
            voice.placed = true;
        }
    }
    return true;
}

bool OpenAlOutput::Inaudible(const AudioSource& source) const {
    // Only a linear roll-off reaches silence at the maximum distance; the inverse one stops
    // falling there but stays audible. A partly flat source sits nearer than its object, so the
    // object's distance would not decide.
    if (source.spatialBlend < 1 || source.rolloffMode != AudioRolloffMode::Linear) return false;
    const float distance = glm::distance(source.transform().position(), listenerPosition_);
    // Until a listener has been placed there is no position to measure from, and nothing is ruled
    // out.
    return listenerPlaced_ && distance > source.maxDistance;
}

void OpenAlOutput::FollowListener(World& world, float seconds) {
    (void)world;
    const AudioListener* ears = nullptr;
    for (const AudioListener* listener : listeners()) {
        if (listener->isActiveAndEnabled()) {
            ears = listener;
            break;
        }
    }
    // Without an enabled listener everything falls silent through the listener's gain, while the
    // voices keep running and are heard again once one returns.
    const float gain = ears ? 1.0f : 0.0f;
    if (gain != listenerGain_) alListenerf(AL_GAIN, listenerGain_ = gain);
    if (!ears) return;
    const Transform& at = ears->transform();
    const Vec3 position = at.position();
    ALfloat values[6];
    ToAl(position, values);
    alListenerfv(AL_POSITION, values);
    const Vec3 velocity =
        listenerPlaced_ && seconds > 0 ? (position - listenerPosition_) / seconds : Vec3(0.0f);
    ToAl(velocity, values);
    alListenerfv(AL_VELOCITY, values);
    ToAl(at.forward(), values);
    // OpenAL takes the orientation as six numbers, the forward direction followed by the up
    // direction.
    ToAl(at.up(), values + 3);
    alListenerfv(AL_ORIENTATION, values);
    listenerPosition_ = position;
    listenerPlaced_ = true;
}

void OpenAlOutput::Update(World& world) {
    if (!preloaded_) {
        // every known clip is read at the first frame, so that none is read in the middle of play
        for (const auto& [name, length] : AudioClipLibrary::All())
            Find(AudioClip{name, length});
        preloaded_ = true;
    }
    // Real time, not game time: with the time scale at 0 flat sounds still end, and Follow frees
    // finished voices only when time has passed.
    const float seconds = world.time().unscaledDeltaTime;
    // The listener goes first, because Follow blends partly flat sources towards its new position.
    FollowListener(world, seconds);
    const bool timeStands = world.time().timeScale <= 0;
    for (int i = 0; i < kVoices; ++i) {
        if (!states_[static_cast<std::size_t>(i)].busy) continue;
        AudioSource* owner = voices_[static_cast<std::size_t>(i)].owner.Get();
        // a source that is gone or switched off takes its sounds with it
        if (!owner || !owner->isActiveAndEnabled()) {
            // Freeing also covers an owner that no longer exists; then there is simply no handle
            // to reset.
            Free(i);
            continue;
        }
        Follow(i, *owner, seconds, timeStands);
    }
}

int OpenAlOutput::voicesPlaying() const {
    // Busy voices include those paused or held by standing time.
    return static_cast<int>(std::count_if(states_.begin(), states_.end(),
                                          [](const VoiceState& state) { return state.busy; }));
}

double OpenAlOutput::DeviceSeconds() const {
    using Clock = void(ALC_APIENTRY*)(ALCdevice*, ALCenum, ALCsizei, ALCint64SOFT*);
    auto clock =
        reinterpret_cast<Clock>(alcGetProcAddress(Device(device_), "alcGetInteger64vSOFT"));
    // The clock is an extension, so its function is looked up at run time, and -1 tells the caller
    // that the device has none. Otherwise nanoseconds become seconds: 1500000000 gives 1.5.
    if (!clock || !alcIsExtensionPresent(Device(device_), "ALC_SOFT_device_clock")) return -1;
    ALCint64SOFT nanoseconds = 0;
    clock(Device(device_), ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return static_cast<double>(nanoseconds) * 1e-9;
}

}  // namespace fps
