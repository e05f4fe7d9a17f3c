/*
 * Keeps the sound and music in line with two stored choices. Start brings both keys to "True" or
 * "False"; Update then applies them each frame, sound through the audio listeners and music
 * through the source on this object. The buttons only flip the stored value and the indicators, so
 * what is heard follows at the next Update.
 */
#include "frontend/music_manager.h"

#include <string>
#include <vector>

#include "frontend/optional_refs.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"

namespace fps {

namespace {
constexpr const char* kSoundKey = "SoundOn";
constexpr const char* kMusicKey = "MusicOn";

// An absent or stray value counts as on: only an explicit "False" stays off.
void NormaliseChoice(Preferences& prefs, const char* key) {
    prefs.SetString(key, prefs.GetString(key) == "False" ? "False" : "True");
    prefs.Save();
}
}  // namespace

void MusicManager::Describe(Builder<MusicManager>& type) {
    type.Field("SoundOn", &MusicManager::SoundOn)
        .Field("SoundOff", &MusicManager::SoundOff)
        .Field("MusicOn", &MusicManager::MusicOn)
        .Field("MusicOff", &MusicManager::MusicOff)
        .Operation("SoundOnOff", &MusicManager::SoundOnOff)
        .Operation("MusicOnOff", &MusicManager::MusicOnOff);
}

// Looked up at each use and not kept; callers must handle null, which is reported here first.
AudioSource* MusicManager::Music() {
    AudioSource* music = gameObject().GetComponent<AudioSource>();
    if (!music) ReportMissing("an AudioSource on its own object (the music to play)");
    return music;
}

void MusicManager::Start() {
    ReportMissing({{"SoundOn", bool(SoundOn)},
                   {"SoundOff", bool(SoundOff)},
                   {"MusicOn", bool(MusicOn)},
                   {"MusicOff", bool(MusicOff)}});
    // Playback begins before the choice is read; if music is off, EnforceMusic pauses it at the
    // next Update.
    if (AudioSource* music = Music()) music->Play();
    Preferences& prefs = world().prefs();
    NormaliseChoice(prefs, kMusicKey);
    NormaliseChoice(prefs, kSoundKey);
}

void MusicManager::Update() {
    EnforceSound();
    EnforceMusic();
}

void MusicManager::EnforceSound() {
    std::string sound = world().prefs().GetString(kSoundKey);
    // Any other text leaves the indicators and listeners as they are.
    if (sound != "True" && sound != "False") return;
    bool on = sound == "True";
    SetShown(SoundOn, on);
    SetShown(SoundOff, !on);
    SetListenersEnabled(on);
}

void MusicManager::EnforceMusic() {
    std::string choice = world().prefs().GetString(kMusicKey);
    if (choice != "True" && choice != "False") return;
    bool on = choice == "True";
    SetShown(MusicOn, on);
    SetShown(MusicOff, !on);
    AudioSource* music = Music();
    if (!music) return;
    if (!on) {
        // Pausing keeps the position, so music turned on again resumes where it was.
        music->Pause();
    } else if (music->isPaused()) {
        music->UnPause();
    } else if (!music->isPlaying()) {
        // Reached only when the source is neither paused nor playing, for example after a track
        // has ended; testing for a pause first keeps a paused track from restarting.
        music->Play();
    }
}

void MusicManager::SetListenersEnabled(bool enabled) {
    // The search is repeated on each call, so a listener added later gets the setting too;
    // clearing first drops the pointers from the previous frame.
    listeners_.clear();
    world().FindObjectsOfType(listeners_);
    for (AudioListener* listener : listeners_)
        listener->SetEnabled(enabled);
}

void MusicManager::SoundOnOff() {
    Flip(kSoundKey, SoundOn, SoundOff);
}

void MusicManager::MusicOnOff() {
    Flip(kMusicKey, MusicOn, MusicOff);
}

void MusicManager::Flip(std::string_view key, const Ref<GameObject>& onIndicator,
                        const Ref<GameObject>& offIndicator) {
    Preferences& prefs = world().prefs();
    std::string choice = prefs.GetString(key);
    if (choice != "True" && choice != "False") return;
    // The new state is the opposite of the stored one: "False" turns it on and "True" turns it
    // off.
    bool on = choice == "False";
    SetShown(onIndicator, on);
    SetShown(offIndicator, !on);
    prefs.SetString(key, on ? "True" : "False");
    prefs.Save();
}

}  // namespace fps
