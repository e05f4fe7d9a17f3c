/*
 * Keeps one table of clip lengths for the process and turns scene values into clips that carry
 * their length. Load and Set write the table under an exclusive lock, LengthOf and All read it
 * under a shared one. A clip given by name alone has its length looked up once, while it is read,
 * so the table must be filled first and later changes do not reach clips already read.
 */
#include "platform/audio/audio_clip.h"

#include <mutex>
#include <shared_mutex>

namespace fps {

namespace {

struct Library {
    std::shared_mutex mutex;
    std::map<std::string, float, std::less<>> lengths;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

}  // namespace

bool AudioClipLibrary::Load(const std::string& path, std::string& error) {
    FieldValue root;
    if (!ReadJsonFile(path, root, error)) return false;
    const FieldValue* clips = root.Member("clips");
    if (!clips || clips->kind != FieldValue::Kind::Object) {
        error = path + ": expected an object named \"clips\"";
        return false;
    }
    // All lengths are checked before the first is stored, so a bad entry leaves the table as it
    // was.
    for (const auto& [name, length] : clips->members) {
        if (length.kind != FieldValue::Kind::Number || length.number < 0) {
            error = path + ": clip '" + name + "': the length is a number of seconds >= 0";
            return false;
        }
    }
    Library& library = TheLibrary();
    std::unique_lock lock(library.mutex);
    // Adds to what is there: a name already known gets the file's length, and names the file lacks
    // stay.
    for (const auto& [name, length] : clips->members)
        library.lengths[name] = static_cast<float>(length.number);
    return true;
}

void AudioClipLibrary::Set(std::string name, float length) {
    Library& library = TheLibrary();
    std::unique_lock lock(library.mutex);
    library.lengths[std::move(name)] = length;
}

float AudioClipLibrary::LengthOf(std::string_view name) {
    Library& library = TheLibrary();
    std::shared_lock lock(library.mutex);
    auto it = library.lengths.find(name);
    return it == library.lengths.end() ? 0.0f : it->second;
}

std::map<std::string, float, std::less<>> AudioClipLibrary::All() {
    Library& library = TheLibrary();
    std::shared_lock lock(library.mutex);
    // The copy is made before the lock is released, so the caller walks it without one.
    return library.lengths;
}

bool Codec<AudioClip>::Read(const FieldValue& v, AudioClip& out, const ReadContext& context,
                            std::string& error) {
    if (v.kind == FieldValue::Kind::Null) {
        out = {};
        return true;
    }
    if (v.kind == FieldValue::Kind::String) {
        out = {v.text, AudioClipLibrary::LengthOf(v.text)};
        return true;
    }
    if (v.kind != FieldValue::Kind::Object) {
        error = "expected a clip name or {\"name\", \"length\"}, got " + v.KindName();
        return false;
    }
    // Filled apart from `out`, which stays untouched when a field is bad. A length left out stays
    // 0; the library is not asked here.
    AudioClip clip;
    for (const auto& [key, member] : v.members) {
        if (key == "name") {
            if (!Codec<std::string>::Read(member, clip.name, context, error)) return false;
        } else if (key == "length") {
            if (!Codec<float>::Read(member, clip.length, context, error)) return false;
        } else {
            error = "unknown field '" + key + "' of a clip";
            return false;
        }
    }
    out = clip;
    return true;
}

}  // namespace fps
