#include "platform/audio/wav_stream.h"

#include <array>
#include <cstring>

namespace fps {

namespace {
std::uint32_t Le(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}
}  // namespace

bool WavStream::Open(const std::string& path, std::string& error) {
    Close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        error = "cannot open the file";
        return false;
    }
    std::array<unsigned char, 12> riff{};
    if (std::fread(riff.data(), 1, riff.size(), file_) != riff.size() ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        Close();
        return false;
    }
    bool format = false;
    for (;;) {
        std::array<unsigned char, 8> header{};
        if (std::fread(header.data(), 1, header.size(), file_) != header.size()) break;
        const std::uint32_t size = Le(header.data() + 4, 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0 && size >= 16) {
            std::array<unsigned char, 16> fmt{};
            if (std::fread(fmt.data(), 1, fmt.size(), file_) != fmt.size()) break;
            const std::uint32_t tag = Le(fmt.data(), 2), bits = Le(fmt.data() + 14, 2);
            channels_ = static_cast<int>(Le(fmt.data() + 2, 2));
            rate_ = static_cast<int>(Le(fmt.data() + 4, 4));
            format = tag == 1 && bits == 16 && (channels_ == 1 || channels_ == 2) && rate_ > 0;
            if (!format) break;
            std::fseek(file_, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR);
        } else if (std::memcmp(header.data(), "data", 4) == 0 && format) {
            dataStart_ = std::ftell(file_);
            frames_ = size / (2u * static_cast<std::uint32_t>(channels_));
            position_ = 0;
            return true;
        } else {
            std::fseek(file_, static_cast<long>(size + (size & 1)), SEEK_CUR);
        }
    }
    error = format ? "no sound data" : "not 16-bit PCM of one or two channels";
    Close();
    return false;
}

void WavStream::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::size_t WavStream::Read(std::int16_t* out, std::size_t frames) {
    if (!file_) return 0;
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
