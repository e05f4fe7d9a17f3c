/*
 * Streams sound data straight from an open file. Open finds the first sample and remembers where
 * it is, Read moves the file and the frame count on together, and Rewind takes both back.
 */
#include "platform/audio/wav_stream.h"

#include <algorithm>

#include "platform/audio/wav_format.h"

namespace fps {

bool WavStream::Open(const std::string& path, std::string& error) {
    Close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        error = "cannot open the file";
        return false;
    }
    WavFormat format;
    std::uint32_t dataBytes = 0;
    const bool found = FindWavSamples(file_, format, dataBytes, error);
    if (!found || !format.isPcm16()) {
        // When nothing was found, `error` already holds the reason.
        if (found) error = "not 16-bit PCM (streams are read as they are stored)";
        Close();
        return false;
    }
    channels_ = format.channels;
    rate_ = format.rate;
    dataStart_ = std::ftell(file_);
    frames_ = dataBytes / static_cast<std::uint32_t>(format.bytesPerFrame());
    position_ = 0;
    return true;
}

void WavStream::Close() {
    if (file_) std::fclose(file_);
    // Lets a second Close, such as the destructor's, do nothing.
    file_ = nullptr;
}

std::size_t WavStream::Read(std::int16_t* out, std::size_t frames) {
    if (!file_) return 0;
    // Stops at the end of the sound data, as other chunks may follow it in the file.
    frames = std::min(frames, frames_ - position_);
    const std::size_t read =
        std::fread(out, sizeof(std::int16_t) * static_cast<std::size_t>(channels_), frames, file_);
    position_ += read;
    return read;
}

void WavStream::Rewind() {
    if (!file_) return;
    std::fseek(file_, dataStart_, SEEK_SET);
    position_ = 0;
}

}  // namespace fps
