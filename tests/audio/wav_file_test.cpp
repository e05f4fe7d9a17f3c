// WAV files as the sound bank writes them: read back whole, and streamed a piece at a time; and
// the other PCM forms other tools write (the speech synthesiser's among them), read as 16-bit.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/audio/wav_stream.h"
#include "platform/prefs/private_temp_folder.h"

namespace fps {
namespace {

TEST(WavFile, AStereoSoundReadsBackWholeAndStreamsInPiecesThatRewind) {
    PcmSound written;
    written.channels = 2;
    written.rate = 8000;
    for (int i = 0; i < 2 * 1001; ++i)
        written.samples.push_back(static_cast<std::int16_t>(i * 7 - 5000));
    const auto path = (std::filesystem::temp_directory_path() / "fps_wav_file_test.wav").string();
    std::string error;
    ASSERT_TRUE(WriteWavFile(path, written, error)) << error;

    PcmSound whole;
    ASSERT_TRUE(ReadWavFile(path, whole, error)) << error;
    EXPECT_EQ(whole.channels, 2);
    EXPECT_EQ(whole.rate, 8000);
    EXPECT_EQ(whole.samples, written.samples);

    WavStream stream;
    ASSERT_TRUE(stream.Open(path, error)) << error;
    EXPECT_EQ(stream.frames(), 1001u);
    std::vector<std::int16_t> streamed, piece(2 * 300);
    while (std::size_t frames = stream.Read(piece.data(), 300))
        streamed.insert(streamed.end(), piece.begin(), piece.begin() + 2 * frames);
    EXPECT_EQ(streamed, written.samples);
    stream.Rewind();
    ASSERT_EQ(stream.Read(piece.data(), 1), 1u);
    EXPECT_EQ(piece[0], written.samples[0]);
    std::filesystem::remove(path);

    EXPECT_FALSE(stream.Open(path, error)) << "a file that is gone";
}

// `value` as `bytes` little-endian bytes
std::string Le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

// A RIFF WAVE file of one "fmt " chunk (`fmt` the bytes after its size) and one data chunk, with
// a chunk the reader must step over (odd-sized, so padded) between them.
std::string WaveBytes(const std::string& fmt, const std::string& data) {
    const std::string other = "LIST" + Le(3, 4) + "abc" + '\0';
    const std::string body = "WAVE" +
                             ("fmt " + Le(static_cast<std::uint32_t>(fmt.size()), 4) + fmt) +
                             other + "data" + Le(static_cast<std::uint32_t>(data.size()), 4) + data;
    return "RIFF" + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// The format fields: encoding tag, channels, rate, bits a sample (and the derived block sizes);
// the extensible form adds its size, valid bits, channel mask and the GUID naming the encoding.
std::string Fmt(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits,
                std::uint16_t guidTag = 0) {
    const std::uint32_t rate = 11025, block = channels * bits / 8;
    std::string fmt = Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) +
                      Le(block, 2) + Le(bits, 2);
    if (guidTag)
        fmt += Le(22, 2) + Le(bits, 2) + Le(0, 4) + Le(guidTag, 2) +
               std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
    return fmt;
}

std::string Floats(std::initializer_list<float> values) {
    std::string out(values.size() * 4, '\0');
    std::memcpy(out.data(), values.begin(), out.size());  // the machine is little-endian, as WAV
    return out;
}

TEST(WavFile, PcmOfEveryWidthAndFloatsReadAsSixteenBitSamples) {
    struct Case {
        const char* name;
        std::string fmt, data;
        int channels;
        std::vector<std::int16_t> samples;
    };
    const std::vector<Case> cases = {
        {"8-bit, unsigned", Fmt(1, 1, 8), std::string("\x00\x80\xff", 3), 1, {-32768, 0, 32512}},
        {"16-bit stereo", Fmt(1, 2, 16), std::string("\x01\x00\xff\xff", 4), 2, {1, -1}},
        {"24-bit", Fmt(1, 1, 24), std::string("\x99\x34\x12\x00\x00\x80", 6), 1, {0x1234, -32768}},
        {"32-bit",
         Fmt(1, 1, 32),
         std::string("\x00\x00\xcd\xab", 4),
         1,
         {static_cast<std::int16_t>(0xabcd)}},
        {"32-bit float, clamped",
         Fmt(3, 1, 32),
         Floats({0.5f, -2.0f, 1.0f}),
         1,
         {16383, -32767, 32767}},
        {"extensible 16-bit", Fmt(0xFFFE, 1, 16, 1), std::string("\x34\x12", 2), 1, {0x1234}},
    };
    PrivateTempFolder folder("fps_wav_forms_");
    for (const Case& c : cases) {
        const auto path = (folder.path() / "sound.wav").string();
        std::ofstream(path, std::ios::binary) << WaveBytes(c.fmt, c.data);
        PcmSound sound;
        std::string error;
        ASSERT_TRUE(ReadWavFile(path, sound, error)) << c.name << ": " << error;
        EXPECT_EQ(sound.channels, c.channels) << c.name;
        EXPECT_EQ(sound.rate, 11025) << c.name;
        EXPECT_EQ(sound.samples, c.samples) << c.name;
    }
}

TEST(WavFile, FilesOfOtherKindsAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"ADPCM", WaveBytes(Fmt(2, 1, 4), "xx"), "not PCM"},
        {"three channels", WaveBytes(Fmt(1, 3, 16), "xxxxxx"), "3 channels"},
        {"no sound data", WaveBytes(Fmt(1, 1, 16), "").substr(0, 44), "no sound data"},
        {"not RIFF", "RIFX....WAVE", "not a WAV file"},
        {"cut short", WaveBytes(Fmt(1, 1, 16), "").substr(0, 20), "no format chunk"},
    };
    PrivateTempFolder folder("fps_wav_refused_");
    for (const Case& c : cases) {
        const auto path = (folder.path() / "sound.wav").string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        PcmSound sound;
        std::string error;
        EXPECT_FALSE(ReadWavFile(path, sound, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace fps
