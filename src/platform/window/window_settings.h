#pragma once

#include <string_view>

namespace fps {

class Preferences;

/// What the player sets for the window: how fast looking turns, whether looking up and down is
/// inverted, and the sound's and the music's volume. Kept in the store under keys of the
/// window's own, apart from the game's "SoundOn" and "MusicOn" switches.
struct WindowSettings {
    static constexpr std::string_view kLookSensitivityKey = "Window.LookSensitivity";
    static constexpr std::string_view kInvertLookKey = "Window.InvertLook";
    static constexpr std::string_view kSoundVolumeKey = "Window.SoundVolume";
    static constexpr std::string_view kMusicVolumeKey = "Window.MusicVolume";
    static constexpr int kLeastSensitivity = 10, kMostSensitivity = 300;  ///< percent

    int lookSensitivity = 100;  ///< percent of the standard turn, [10, 300]
    bool invertLook = false;    ///< moving up looks down
    int soundVolume = 100;      ///< percent, [0, 100]
    int musicVolume = 100;      ///< percent, [0, 100]

    /// Reads the stored settings; a missing key keeps its default, a stored value out of its
    /// range is logged with its key and brought into it, a word keeps the default and is logged.
    static WindowSettings Load(const Preferences& prefs);
    /// Writes every setting and saves the store.
    void Save(Preferences& prefs) const;

    float LookScale() const { return lookSensitivity / 100.0f; }
};

}  // namespace fps
