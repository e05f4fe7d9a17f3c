#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fps {

/// A played game as a file: how it started and, frame by frame, what the player did. Version 1,
/// every number little-endian:
///
///     "FPSR" u16 version                          the file's kind and format
///     u32 seed, u64 content hash, str build       what the game must be to play it back
///     str scene                                   the first scene ("" the build's first)
///     records, each a tag byte and its body:
///       'N' str                                   a name (button, axis, object path) by index
///       'F' f64 seconds, u16 n, n × (u16 name, u8 down),      one frame: its length, the
///           u16 n, n × (u16 name, f32 value), u16 n, n × u16 name   presses and releases, the
///                                                             axes that changed, the clicks
///       'H' u64 frame, u64 state hash, u64 sum    the game's state after that frame
///       'E' u64 frames, u64 state hash, u64 sum   the end, after the last frame
///     str: u16 length, then the bytes
///     sum: FNV-1a (64 bits) of the file's bytes from the end of the last sum up to this one
///
/// A name is defined before a frame first uses it; the end record is the last thing in the
/// file. The sums make any damage a refusal naming the damaged bytes, before anything plays.
struct RecordedButton {
    std::uint16_t name = 0;
    bool down = false;
};
struct RecordedAxis {
    std::uint16_t name = 0;
    float value = 0;
};
struct RecordedFrame {
    double seconds = 0;  ///< the frame's real time, as the frame loop was given it
    std::vector<RecordedButton> buttons;
    std::vector<RecordedAxis> axes;
    std::vector<std::uint16_t> clicks;  ///< object paths of on-screen buttons clicked
};
struct StateCheck {
    std::uint64_t frame = 0;  ///< frames played when the hash was taken, from 1
    std::uint64_t hash = 0;
};

struct Recording {
    static constexpr std::uint16_t kVersion = 1;

    std::uint32_t seed = 1;
    std::uint64_t contentHash = 0;
    std::string build;
    std::string scene;
    std::vector<std::string> names;
    std::vector<RecordedFrame> frames;
    std::vector<StateCheck> checks;  ///< in frame order
    std::uint64_t finalHash = 0;

    /// The index of a name, added when new.
    std::uint16_t NameIndex(std::string_view name);
};

std::string EncodeRecording(const Recording& recording);
/// False with the byte offset and what is wrong there for anything but a whole, well-formed
/// recording of this version.
bool DecodeRecording(std::string_view bytes, Recording& recording, std::string& error);

bool WriteRecordingFile(const std::string& path, const Recording& recording, std::string& error);
bool ReadRecordingFile(const std::string& path, Recording& recording, std::string& error);

}  // namespace fps
