#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fps {

/// A 16-bit PCM WAV file read a piece at a time, for sounds too long to hold whole.
class WavStream {
public:
    WavStream() = default;
    ~WavStream() { Close(); }
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    /// False with the reason when the file is not 16-bit PCM of one or two channels.
    bool Open(const std::string& path, std::string& error);
    void Close();
    /// Up to `frames` frames into `out` (room for frames × channels samples); the frames read,
    /// 0 at the end.
    std::size_t Read(std::int16_t* out, std::size_t frames);
    void Rewind();

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    std::size_t frames() const { return frames_; }
    double seconds() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0.0; }

private:
    std::FILE* file_ = nullptr;
    long dataStart_ = 0;
    std::size_t frames_ = 0, position_ = 0;
    int channels_ = 0, rate_ = 0;
};

}  // namespace fps
