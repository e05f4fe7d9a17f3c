// WAV files as the sound bank writes them: read back whole, and streamed a piece at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/audio/wav_stream.h"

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

}  // namespace
}  // namespace fps
