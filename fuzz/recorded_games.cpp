// The bytes of a recorded game, as a cut copy, a damaged disk or a hand edit may leave them. The
// reader must take them whole or refuse them naming a byte of the file; what it takes must
// write back to a file it reads the same. A recording it takes is played back for a few frames
// on the game's content, its build and content hash taken as matching (refusing those is one
// comparison each), so that recordings made before the content last changed still play.
//
// The checksums refuse nearly every byte a plain mutation changes, so half the mutations change
// one field of a recording the reader takes and write the file again, sums and all: those reach
// the frames, the names and the first scene. recorded_games.dict holds the input names and
// the scene names.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/content_location.h"
#include "game/recording/game_recorder.h"
#include "platform/input/touch_input.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

using namespace fps;

// a frame or two past the scene's first, where its routines and the player's input start
constexpr std::uint64_t kFramesPlayed = 3;

const std::string& Content() {
    static const std::string folder = [] {
        std::string error;
        std::string found = FindContentDir({}, error);
        if (found.empty()) fuzz::Fault(error);
        return found;
    }();
    return folder;
}

std::uint64_t ContentHash() {
    static const std::uint64_t hash = HashContentFolder(Content());
    return hash;
}

/// The offset a refusal names: "byte N: why", N within the file.
bool NamesAByteOfTheFile(const std::string& error, std::size_t size) {
    if (error.rfind("byte ", 0) != 0) return false;
    std::size_t digits = 0;
    const std::size_t offset = std::stoull(error.substr(5), &digits);
    return digits > 0 && error.compare(5 + digits, 2, ": ") == 0 && error.size() > 7 + digits &&
           offset <= size;
}

void MutateText(std::string& text, std::size_t grow) {
    const std::size_t size = text.size();
    text.resize(size + grow);
    text.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(text.data()), size, text.size()));
}

/// Changes one field of the recording: a frame's length, a press, an axis value, a click, a
/// name, the first scene, or the frames' count.
void MutateField(Recording& recording, std::minstd_rand& random) {
    auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    static constexpr std::string_view kNames[] = {
        touch::kFire,  touch::kJump,  touch::kReload, touch::kEscape, touch::kToggleCamera,
        touch::kLookX, touch::kLookY, touch::kMoveX,  touch::kMoveY,  touch::kNextWeapon};
    static constexpr double kLengths[] = {0, 1.0 / 60, 1.0 / 45, 0.1, -0.0, 5e-324, 0.1000001};
    static constexpr float kValues[] = {0, 1, -1, 1e-45f, 1e6f, 1e38f, -3.4e38f};
    if (recording.frames.empty()) recording.AddFrame(1.0 / 60);
    const std::size_t frame = pick(recording.frames.size());
    const std::uint16_t name = recording.names.empty() || pick(2) == 0
                                   ? recording.NameIndex(kNames[pick(std::size(kNames))])
                                   : static_cast<std::uint16_t>(pick(recording.names.size()));
    switch (pick(7)) {
        case 0:
            recording.frames[frame].seconds = kLengths[pick(std::size(kLengths))];
            break;
        case 1:
            recording.AddInput(
                frame, {.kind = RecordedInput::Kind::Button, .down = pick(2) == 0, .name = name});
            break;
        case 2:
            recording.AddInput(
                frame,
                {.kind = RecordedInput::Kind::Axis,
                 .name = name,
                 .value = pick(4) == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(random()))
                                       : kValues[pick(std::size(kValues))]});
            break;
        case 3:
            recording.AddInput(frame, {.kind = RecordedInput::Kind::Click, .name = name});
            break;
        case 4:
            MutateText(recording.names[name], 16);
            break;
        case 5:
            MutateText(recording.scene, 16);
            break;
        default:
            if (pick(2) == 0) {
                recording.RemoveLastFrame();
            } else {
                const std::span<const RecordedInput> input =
                    recording.InputOf(recording.frames[frame]);
                const std::vector<RecordedInput> copied(input.begin(), input.end());
                recording.AddFrame(recording.frames[frame].seconds);
                for (const RecordedInput& each : copied)
                    recording.AddInput(recording.frames.size() - 1, each);
            }
    }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
    std::minstd_rand random(seed);
    Recording recording;
    std::string error;
    if (random() % 2 == 0 ||
        !DecodeRecording({reinterpret_cast<const char*>(data), size}, recording, error))
        return LLVMFuzzerMutate(data, size, maxSize);
    MutateField(recording, random);
    const std::string bytes = EncodeRecording(recording);
    if (bytes.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, bytes.data(), bytes.size());
    return bytes.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Recording recording;
    std::string error;
    if (!DecodeRecording({reinterpret_cast<const char*>(data), size}, recording, error)) {
        if (!NamesAByteOfTheFile(error, size))
            fuzz::Fault("a refused recording did not name a byte of the file: " + error);
        return 0;
    }
    const std::string written = EncodeRecording(recording);
    Recording back;
    if (!DecodeRecording(written, back, error))
        fuzz::Fault("a recording written again was refused: " + error);
    if (EncodeRecording(back) != written) fuzz::Fault("a recording written again reads otherwise");

    recording.contentHash = ContentHash();
    std::uint64_t frames = 0;
    const PlaybackResult result =
        PlayRecording(recording, Content(), recording.build,
                      [&frames](World&) { return ++frames < kFramesPlayed; });
    if (result.refused && result.message.empty()) fuzz::Fault("a refused playback gave no reason");
    if (result.framesPlayed > kFramesPlayed) fuzz::Fault("the playback did not stop when asked");
    if (result.firstDifferentFrame != 0 && result.message.empty())
        fuzz::Fault("a playback that went its own way did not say where");
    return 0;
}
