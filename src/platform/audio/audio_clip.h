#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/reflect/type_info.h"

namespace fps {

/// A sound by name, with its length. Scene files name a clip ("Footstep1"), its length then
/// comes from the clip library (content/audio/clips.json), or write it out in full
/// ({"name": "Footstep1", "length": 0.35}). An empty name is no clip.
struct AudioClip {
    std::string name;
    float length = 0;  ///< seconds, >= 0

    bool IsNone() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

/// Lengths of the known clips, loaded at boot; one library for the process, which every game
/// boots from (on whichever thread), so it locks.
class AudioClipLibrary {
public:
    /// {"clips": {"Name": lengthSeconds, ...}}; false with the reason when the file is bad.
    static bool Load(const std::string& path, std::string& error);
    static void Set(std::string name, float length);
    /// 0 for a clip the library does not know.
    static float LengthOf(std::string_view name);
    /// Every clip the library knows, with its length, as it stands now.
    static std::map<std::string, float, std::less<>> All();
};

template <>
struct Codec<AudioClip> {
    static bool Read(const FieldValue& v, AudioClip& out, const ReadContext& context,
                     std::string& error);
    static std::string Write(const AudioClip& v) { return v.IsNone() ? "none" : v.name; }
};

}  // namespace fps
