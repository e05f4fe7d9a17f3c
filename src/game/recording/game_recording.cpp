/*
 * Turns a recording into bytes and back, and keeps its flat lists in step while it is built. A
 * frame holds no input itself: it marks a range in one shared list of inputs, and each input
 * points into one list of names. The bytes are a header followed by tagged records: N for a name,
 * F for a frame, H for a state check and E for the end. Decoding follows the order of encoding
 * exactly and stops at the first fault, naming the byte where it lies.
 */
#include "game/recording/game_recording.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/core/file_bytes.h"

namespace fps {

namespace {

constexpr char kMagic[4] = {'F', 'P', 'S', 'R'};

// FNV-1a of a span of the file: each check record and the end record carry that of the bytes
// since the last one, so that a damaged span is refused, wherever the damage lies.
std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char byte : bytes)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    return hash;
}

class Writer {
public:
    // Writes the low byte first on a machine of either order, so 258 in 16 bits becomes the bytes
    // 2 and 1. Floating-point values go through the unsigned integer of their size, bit for bit,
    // so a frame's length reads back exactly.
    template <class T>
    void Number(T value) {
        using Bits = std::conditional_t<
            sizeof(T) == 8, std::uint64_t,
            std::conditional_t<sizeof(T) == 4, std::uint32_t,
                               std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>>;
        const Bits bits = std::bit_cast<Bits>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out_.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    }
    // a text's length is kept in 16 bits: a longer one is cut, so the file still reads back
    void Text(std::string_view text) {
        text = text.substr(0, std::numeric_limits<std::uint16_t>::max());
        Number(static_cast<std::uint16_t>(text.size()));
        out_.append(text);
    }
    void Tag(char tag) { out_.push_back(tag); }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

// Reads from the bytes, and on the first fault keeps where it was and why.
class Reader {
public:
    // Only a view is kept, so the bytes must outlive the reader.
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    template <class T>
    bool Number(T& value, const char* what) {
        // The offset never passes the end of the bytes, so this unsigned difference cannot wrap
        // around.
        if (bytes_.size() - offset_ < sizeof(T))
            return Fail(std::string("the file ends in ") + what);
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[offset_ + i]))
                    << (8 * i);
        using Bits = std::conditional_t<
            sizeof(T) == 8, std::uint64_t,
            std::conditional_t<sizeof(T) == 4, std::uint32_t,
                               std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint8_t>>>;
        value = std::bit_cast<T>(static_cast<Bits>(bits));
        offset_ += sizeof(T);
        return true;
    }
    bool Text(std::string& text, const char* what) {
        std::uint16_t size = 0;
        const std::size_t start = offset_;
        if (!Number(size, what)) return false;
        if (bytes_.size() - offset_ < size) {
            // Goes back over the length just read, so that the error names the start of the text's
            // entry.
            offset_ = start;
            return Fail(std::string("the file ends in ") + what);
        }
        text.assign(bytes_.substr(offset_, size));
        offset_ += size;
        return true;
    }
    bool Name(std::uint16_t& index, std::size_t names, const char* what) {
        const std::size_t start = offset_;
        if (!Number(index, what)) return false;
        // `names` counts the names defined so far, so a name's record has to come before the first
        // frame that uses it.
        if (index >= names) {
            offset_ = start;
            return Fail(std::string(what) + " names entry " + std::to_string(index) +
                        ", which is not defined");
        }
        return true;
    }
    bool Fail(std::string why) {
        // The position comes from the current offset, which is why callers move back to the faulty
        // value before they call this. A later fault does not replace the first.
        if (error_.empty()) error_ = "byte " + std::to_string(offset_) + ": " + std::move(why);
        return false;
    }
    bool AtEnd() const { return offset_ >= bytes_.size(); }
    std::size_t offset() const { return offset_; }
    void Back(std::size_t to) { offset_ = to; }
    const std::string& error() const { return error_; }

private:
    std::string_view bytes_;
    std::size_t offset_ = 0;
    std::string error_;
};

bool ReadInput(Reader& in, std::size_t names, RecordedInput& input) {
    switch (input.kind) {
        case RecordedInput::Kind::Button: {
            std::uint8_t down = 0;
            // The name's index takes two bytes, so this is where the state byte lies. It is worked
            // out beforehand because both reads will have moved past it when the value is judged.
            const std::size_t at = in.offset() + 2;
            if (!in.Name(input.name, names, "a button") || !in.Number(down, "a button's state"))
                return false;
            if (down > 1) {
                in.Back(at);
                return in.Fail("a button's state is " + std::to_string(down) + ", not 0 or 1");
            }
            input.down = down == 1;
            return true;
        }
        case RecordedInput::Kind::Axis: {
            // The value starts after the two bytes of the name's index, as with a button's state.
            const std::size_t at = in.offset() + 2;
            if (!in.Name(input.name, names, "an axis") || !in.Number(input.value, "an axis value"))
                return false;
            if (!std::isfinite(input.value)) {
                in.Back(at);
                return in.Fail("an axis value is not a finite number");
            }
            return true;
        }
        case RecordedInput::Kind::Click:
            return in.Name(input.name, names, "a click");
    }
    // None of the three kinds ReadFrame passes in gets here.
    return false;
}

bool ReadFrame(Reader& in, Recording& recording) {
    const std::size_t start = in.offset();
    double seconds = 0;
    if (!in.Number(seconds, "a frame's length")) return false;
    // the frame loop never steps more than a tenth of a second, nor a negative time
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 0.1) {
        // A NaN fails neither comparison, so only the finite test catches it. The error then
        // points to the first byte of the length.
        in.Back(start);
        return in.Fail("a frame's length is " + std::to_string(seconds) + " s, outside 0 to 0.1 s");
    }
    recording.AddFrame(seconds);
    // This reference holds through the loops below because they add to `inputs` and never to
    // `frames`.
    RecordedFrame& frame = recording.frames.back();
    // The order must match the one in EncodeRecording, since nothing in the file says which kind a
    // count belongs to.
    static constexpr std::pair<RecordedInput::Kind, const char*> kSections[] = {
        {RecordedInput::Kind::Button, "a frame's button count"},
        {RecordedInput::Kind::Axis, "a frame's axis count"},
        {RecordedInput::Kind::Click, "a frame's click count"}};
    for (const auto& [kind, what] : kSections) {
        std::uint16_t count = 0;
        if (!in.Number(count, what)) return false;
        for (std::uint16_t i = 0; i < count; ++i) {
            RecordedInput& input = recording.inputs.emplace_back();
            input.kind = kind;
            if (!ReadInput(in, recording.names.size(), input)) return false;
            // Counted only once the input is read whole. After a fault the half-read entry stays
            // in `inputs`, outside the frame's count, and RemoveLastFrame drops it as well because
            // it cuts back to the frame's first input.
            ++frame.inputCount;
        }
    }
    return true;
}

}  // namespace

// Gives the position of the name, adding it if it is new. Inputs and waiting clicks keep these
// positions, so names must not be removed or reordered once they are in use.
std::uint16_t Recording::NameIndex(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<std::uint16_t>(i);
    }
    names.emplace_back(name.substr(0, std::numeric_limits<std::uint16_t>::max()));
    return static_cast<std::uint16_t>(names.size() - 1);
}

void Recording::AddFrame(double seconds) {
    // A new frame starts where the inputs end now, so the frames' ranges follow each other without
    // gaps.
    frames.push_back({seconds, static_cast<std::uint32_t>(inputs.size()), 0});
}

void Recording::AddInput(std::size_t frame, RecordedInput input) {
    RecordedFrame& into = frames[frame];
    // The input goes in before the first one of a higher kind, and so after those of its own kind,
    // in the order they came. If a frame holds kinds 0, 0 and 2, one of kind 1 takes the third
    // place.
    const auto end = inputs.begin() + into.firstInput + into.inputCount;
    const auto at = std::find_if(inputs.begin() + into.firstInput, end,
                                 [&](const RecordedInput& each) { return each.kind > input.kind; });
    inputs.insert(at, input);
    ++into.inputCount;
    // The insertion moved the input of every later frame up by one place. For the last frame, the
    // one GameRecorder adds to, there is nothing to shift.
    for (std::size_t later = frame + 1; later < frames.size(); ++later)
        ++frames[later].firstInput;
}

void Recording::RemoveLastFrame() {
    // The last frame's input lies at the end of the list, so cutting the tail leaves other frames'
    // ranges intact. There must be at least one frame. Names that only this frame used stay in the
    // list.
    inputs.resize(frames.back().firstInput);
    frames.pop_back();
}

std::string EncodeRecording(const Recording& recording) {
    Writer out;
    out.bytes().append(kMagic, sizeof kMagic);
    out.Number(Recording::kVersion);
    out.Number(recording.seed);
    out.Number(recording.contentHash);
    out.Text(recording.build);
    out.Text(recording.scene);
    // each name just before the first frame that uses it, so that a file cut short still reads
    // as far as it goes
    std::size_t namesWritten = 0;
    // Names go out in list order without gaps, so the reader gives each the same index. If the
    // first frame uses only name 2, names 0, 1 and 2 are written before it, and a later frame
    // using name 1 writes none.
    auto defineUpTo = [&](std::uint16_t index) {
        while (namesWritten <= index && namesWritten < recording.names.size()) {
            out.Tag('N');
            out.Text(recording.names[namesWritten++]);
        }
    };
    // The first span starts at byte 0, so its checksum covers the header too.
    std::size_t spanStart = 0;
    auto closeSpan = [&] {
        const std::string& bytes = out.bytes();
        // The checksum is worked out before its own bytes are appended, and the next span starts
        // after them, so no span contains a checksum.
        out.Number(Checksum(std::string_view(bytes).substr(spanStart)));
        spanStart = bytes.size();
    };
    std::size_t nextCheck = 0;
    for (std::size_t i = 0; i < recording.frames.size(); ++i) {
        const RecordedFrame& frame = recording.frames[i];
        const std::span<const RecordedInput> input = recording.InputOf(frame);
        for (const RecordedInput& each : input)
            defineUpTo(each.name);
        out.Tag('F');
        out.Number(frame.seconds);
        // the file lists a frame's input kind by kind, each kind after its count
        for (const RecordedInput::Kind kind :
             {RecordedInput::Kind::Button, RecordedInput::Kind::Axis, RecordedInput::Kind::Click}) {
            const auto ofKind = [kind](const RecordedInput& each) { return each.kind == kind; };
            out.Number(
                static_cast<std::uint16_t>(std::count_if(input.begin(), input.end(), ofKind)));
            for (const RecordedInput& each : input) {
                if (!ofKind(each)) continue;
                out.Number(each.name);
                if (kind == RecordedInput::Kind::Button)
                    out.Number(static_cast<std::uint8_t>(each.down ? 1 : 0));
                if (kind == RecordedInput::Kind::Axis) out.Number(each.value);
            }
        }
        // Checks count frames from 1 and `i` from 0. The cursor moves only on a match, so the
        // checks must be in rising order of frame: one out of order would hold back those after
        // it.
        while (nextCheck < recording.checks.size() && recording.checks[nextCheck].frame == i + 1) {
            out.Tag('H');
            out.Number(recording.checks[nextCheck].frame);
            out.Number(recording.checks[nextCheck].hash);
            closeSpan();
            ++nextCheck;
        }
    }
    out.Tag('E');
    // The count lets the reader notice missing frames even where the spans that remain are whole.
    out.Number(static_cast<std::uint64_t>(recording.frames.size()));
    out.Number(recording.finalHash);
    closeSpan();
    // The move takes the text out of the writer, which is not used again.
    return std::move(out.bytes());
}

bool DecodeRecording(std::string_view bytes, Recording& recording, std::string& error) {
    // Earlier contents are dropped at once. On a failure the recording keeps what was read up to
    // the fault, which can include a partly read frame and records that no checksum has confirmed
    // yet.
    recording = Recording{};
    Reader in(bytes);
    auto failed = [&] {
        error = in.error();
        return false;
    };
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "byte 0: not a recording of this game (it does not begin with \"FPSR\")";
        return false;
    }
    // Here this moves forward, past the four bytes just compared.
    in.Back(sizeof kMagic);
    std::uint16_t version = 0;
    if (!in.Number(version, "the version")) return failed();
    if (version != Recording::kVersion) {
        // Goes back so that the error points to the version and not to the byte after it.
        in.Back(sizeof kMagic);
        in.Fail("the recording is of version " + std::to_string(version) + "; this build reads " +
                std::to_string(Recording::kVersion));
        return failed();
    }
    if (!in.Number(recording.seed, "the seed") ||
        !in.Number(recording.contentHash, "the content hash") ||
        !in.Text(recording.build, "the build's version") ||
        !in.Text(recording.scene, "the first scene"))
        return failed();
    std::size_t spanStart = 0;
    auto spanIntact = [&] {
        // Must be called right after the last field of a check or end record: the span ends here,
        // and the stored checksum is read next.
        const std::size_t end = in.offset();
        std::uint64_t stored = 0;
        if (!in.Number(stored, "a checksum")) return false;
        // The span's records have already been decoded by now, so damage that breaks a record's
        // form is reported by that record's own reader, before the checksum is reached.
        if (stored != Checksum(bytes.substr(spanStart, end - spanStart))) {
            in.Back(spanStart);
            in.Fail("the bytes from here to byte " + std::to_string(end) +
                    " are damaged (their checksum does not match)");
            return false;
        }
        spanStart = in.offset();
        return true;
    };
    for (;;) {
        if (in.AtEnd()) {
            in.Fail("the file ends without its end record (it was cut short)");
            return failed();
        }
        const std::size_t tagAt = in.offset();
        char tag = 0;
        // The result can be ignored: the end was ruled out above, so there is at least one byte to
        // read.
        in.Number(tag, "a record");
        switch (tag) {
            case 'N': {
                std::string& name = recording.names.emplace_back();
                if (!in.Text(name, "a name")) return failed();
                break;
            }
            case 'F':
                if (!ReadFrame(in, recording)) return failed();
                break;
            case 'H': {
                StateCheck check;
                const std::size_t at = in.offset();
                if (!in.Number(check.frame, "a state check") ||
                    !in.Number(check.hash, "a state check") || !spanIntact())
                    return failed();
                const std::uint64_t last =
                    recording.checks.empty() ? 0 : recording.checks.back().frame;
                // A check must be for the frame just read and later than the check before it. With
                // 60 frames read and the last check at 60, another for 60 is refused, and so is
                // one for frame 0. PlayRecording's single cursor relies on this order.
                if (check.frame != recording.frames.size() || check.frame <= last) {
                    in.Back(at);
                    in.Fail("a state check for frame " + std::to_string(check.frame) +
                            " comes after frame " + std::to_string(recording.frames.size()));
                    return failed();
                }
                recording.checks.push_back(check);
                break;
            }
            case 'E': {
                std::uint64_t frames = 0;
                const std::size_t at = in.offset();
                if (!in.Number(frames, "the end record") ||
                    !in.Number(recording.finalHash, "the end record") || !spanIntact())
                    return failed();
                // The checksum shows only that the record is as it was written; this compares its
                // count with the frames really read.
                if (frames != recording.frames.size()) {
                    in.Back(at);
                    in.Fail("the end record counts " + std::to_string(frames) +
                            " frames; the file has " + std::to_string(recording.frames.size()));
                    return failed();
                }
                if (!in.AtEnd()) {
                    in.Fail("bytes follow the end record");
                    return failed();
                }
                return true;
            }
            default:
                in.Back(tagAt);
                in.Fail("no record starts with the byte " +
                        std::to_string(static_cast<unsigned char>(tag)));
                return failed();
        }
    }
}

bool WriteRecordingFile(const std::string& path, const Recording& recording, std::string& error) {
    // Everything is encoded before the file is opened, because opening it empties the old one.
    const std::string bytes = EncodeRecording(recording);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late write error shows in the test below. A
    // file that could not be opened fails the same test, and one message serves both.
    file.close();
    if (!file) {
        error = "cannot write the recording " + path;
        return false;
    }
    return true;
}

bool ReadRecordingFile(const std::string& path, Recording& recording, std::string& error) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) {
        error = "cannot read the recording " + path;
        return false;
    }
    if (!DecodeRecording(bytes, recording, error)) {
        // The decoder knows only byte positions, so the path is put in front here.
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace fps
