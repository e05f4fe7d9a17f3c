#pragma once

#include <cstdint>
#include <span>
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
/// One thing the player did before a frame: a button pressed or let go, an axis set, or an
/// on-screen button clicked. Eight bytes, so that a frame's input is read at a glance.
struct RecordedInput {
    enum class Kind : std::uint8_t { Button, Axis, Click };  ///< the order a frame lists them in
    Kind kind = Kind::Button;
    bool down = false;       ///< a button's: pressed, or let go
    std::uint16_t name = 0;  ///< a button's, an axis's, or a clicked object's path
    float value = 0;         ///< an axis's
};
/// A frame's input is a run of `Recording::inputs`, so that the frames of a game are two arrays
/// read from front to back as it plays, not a small allocation each.
struct RecordedFrame {
    double seconds = 0;  ///< the frame's real time, as the frame loop was given it
    std::uint32_t firstInput = 0;
    std::uint32_t inputCount = 0;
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
    std::vector<RecordedInput> inputs;  ///< every frame's, frame after frame
    std::vector<StateCheck> checks;     ///< in frame order
    std::uint64_t finalHash = 0;

    /// The index of a name, added when new.
    std::uint16_t NameIndex(std::string_view name);
    std::span<const RecordedInput> InputOf(const RecordedFrame& frame) const {
        return {inputs.data() + frame.firstInput, frame.inputCount};
    }
    /// A frame added after the last, without input yet.
    void AddFrame(double seconds);
    /// Adds to the input of frame `frame` (from 0), after what it has of the same kind.
    void AddInput(std::size_t frame, RecordedInput input);
    void RemoveLastFrame();
};

std::string EncodeRecording(const Recording& recording);
/// False with the byte offset and what is wrong there for anything but a whole, well-formed
/// recording of this version.
bool DecodeRecording(std::string_view bytes, Recording& recording, std::string& error);

bool WriteRecordingFile(const std::string& path, const Recording& recording, std::string& error);
bool ReadRecordingFile(const std::string& path, Recording& recording, std::string& error);

}  // namespace fps
