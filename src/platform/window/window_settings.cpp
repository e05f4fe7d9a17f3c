/*
 * Moves the player's window settings between the preferences store and a plain struct. Loading
 * passes each number through one range check, so the struct it returns holds values within their
 * limits; saving writes the fields as they stand.
 */
#include "platform/window/window_settings.h"

#include <algorithm>
#include <string>

#include "platform/log/log.h"
#include "platform/prefs/preferences.h"

namespace fps {

namespace {

int ReadInRange(const Preferences& prefs, std::string_view key, int fallback, int least, int most) {
    if (!prefs.HasKey(key)) return fallback;
    // Text under the key means a word was stored, so this check comes before the value is read as
    // a number.
    if (const std::string word = prefs.GetString(key); !word.empty()) {
        Log::Error("stored setting {} = \"{}\" is not a number: {} is used", key, word, fallback);
        return fallback;
    }
    const int stored = prefs.GetInt(key);
    if (stored >= least && stored <= most) return stored;
    // With limits 10 and 300, a stored 500 becomes 300 and a stored 3 becomes 10.
    const int kept = std::clamp(stored, least, most);
    Log::Error("stored setting {} = {} lies outside {} to {}: {} is used", key, stored, least, most,
               kept);
    return kept;
}

}  // namespace

WindowSettings WindowSettings::Load(const Preferences& prefs) {
    WindowSettings settings;
    settings.lookSensitivity = ReadInRange(prefs, kLookSensitivityKey, settings.lookSensitivity,
                                           kLeastSensitivity, kMostSensitivity);
    // Limits of 0 and 1 turn a stored 5 into 1, which reads as inverted.
    settings.invertLook = ReadInRange(prefs, kInvertLookKey, 0, 0, 1) == 1;
    settings.soundVolume = ReadInRange(prefs, kSoundVolumeKey, settings.soundVolume, 0, 100);
    settings.musicVolume = ReadInRange(prefs, kMusicVolumeKey, settings.musicVolume, 0, 100);
    return settings;
}

void WindowSettings::Save(Preferences& prefs) const {
    prefs.SetInt(kLookSensitivityKey, lookSensitivity);
    prefs.SetInt(kInvertLookKey, invertLook ? 1 : 0);
    prefs.SetInt(kSoundVolumeKey, soundVolume);
    prefs.SetInt(kMusicVolumeKey, musicVolume);
    prefs.Save();
}

}  // namespace fps
