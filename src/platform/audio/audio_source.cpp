/*
 * Keeps a source's playback state and clock, and passes changes on to the world's audio output as
 * events. The clock is the source's own: Update moves it and decides when the clip has ended,
 * without asking the output. A source is paused only while it is playing, and the time returns to
 * 0 whenever playback starts or ends. One shots bypass this state and are merely counted.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/core/world.h"

namespace fps {

void AudioSource::Describe(Builder<AudioSource>& type) {
    type.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("mute", &AudioSource::mute)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("dopplerLevel", &AudioSource::dopplerLevel)
        .Field("bypassEffects", &AudioSource::bypassEffects)
        .Field("bypassListenerEffects", &AudioSource::bypassListenerEffects)
        .Field("bypassReverbZones", &AudioSource::bypassReverbZones)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("priority", &AudioSource::priority)
        .ReadOnly("isPlaying", &AudioSource::isPlaying)
        .ReadOnly("isPaused", &AudioSource::isPaused)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause)
        .Operation("PlayOneShot", &AudioSource::PlayOneShot)
        .Operation("PlayOneShot", &AudioSource::PlayOneShotAtFullVolume)
        .Operation("SetMute", &AudioSource::SetMute);
}

void AudioSource::Send(AudioEvent::Kind kind, const AudioClip& what, float volumeScale) {
    world().audio().Request(kind, *this, what, volumeScale);
}

void AudioSource::OnEnable() {
    // Runs at each enabling, and as OnDisable puts the clock back to 0, the clip then starts over.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (playing_) Send(AudioEvent::Kind::Stop, clip);
    playing_ = paused_ = false;
    time_ = 0;
}

void AudioSource::Update() {
    if (!playing_ || paused_) return;
    // The sign of the pitch is dropped, so the clock only moves forward.
    time_ += world().time().unscaledDeltaTime * std::abs(pitch);
    if (time_ < clip.length) return;
    if (loop && clip.length > 0) {
        // Carries the overshoot into the next round: with a length of 0.35 and a clock of 0.4 it
        // goes on at 0.05. A length of 0 never gets here, so such a clip ends at its first
        // unpaused update even when looping.
        time_ = std::fmod(time_, clip.length);
    } else {
        // No Stop event is sent when a clip runs out by itself.
        playing_ = false;
        time_ = 0;
    }
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    Send(AudioEvent::Kind::Play, clip);
}

void AudioSource::Stop() {
    if (playing_) Send(AudioEvent::Kind::Stop, clip);
    playing_ = paused_ = false;
    time_ = 0;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    Send(AudioEvent::Kind::Pause, clip);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    Send(AudioEvent::Kind::UnPause, clip);
}

void AudioSource::PlayOneShot(AudioClip oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    ++oneShots_;
    Send(AudioEvent::Kind::PlayOneShot, oneShot, volumeScale);
}

void AudioSource::SetMute(bool muted) {
    // An event goes out only on a change; writing `mute` directly sends none.
    if (mute == muted) return;
    mute = muted;
    Send(muted ? AudioEvent::Kind::Mute : AudioEvent::Kind::Unmute, clip);
}

}  // namespace fps
