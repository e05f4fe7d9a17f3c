/*
 * Finds the sound data in a WAV file by stepping from chunk to chunk, each an 8-byte header of
 * name and size followed by its content. The format chunk is decoded and checked against the
 * accepted kinds; unrelated chunks are jumped over. The walk succeeds at a data chunk that comes
 * after a format chunk, and fails when a read comes up short first. The file's position is part of
 * the result, so callers read on from there without seeking.
 */
#include "platform/audio/wav_format.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace fps {

namespace {

constexpr std::uint32_t kPcm = 1, kIeeeFloat = 3, kExtensible = 0xFFFE;

std::uint32_t Le(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

bool Known(const WavFormat& format) {
    if (format.channels < 1 || format.channels > 2 || format.rate <= 0) return false;
    if (format.encoding == WavFormat::Encoding::Float)
        return format.bitsPerSample == 32 || format.bitsPerSample == 64;
    return format.bitsPerSample == 8 || format.bitsPerSample == 16 || format.bitsPerSample == 24 ||
           format.bitsPerSample == 32;
}

// What is left of the file from where it stands.
long Remaining(std::FILE* file) {
    const long here = std::ftell(file);
    // A failure counts as nothing left, which makes the sound data empty.
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(file);
    // Goes back, as the caller hands this position on as the first sample.
    std::fseek(file, here, SEEK_SET);
    return end > here ? end - here : 0;
}

}  // namespace

bool FindWavSamples(std::FILE* file, WavFormat& format, std::uint32_t& dataBytes,
                    std::string& error) {
    std::array<unsigned char, 12> riff{};
    if (std::fread(riff.data(), 1, riff.size(), file) != riff.size() ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    for (;;) {
        std::array<unsigned char, 8> header{};
        if (std::fread(header.data(), 1, header.size(), file) != header.size()) break;
        const std::uint32_t size = Le(header.data() + 4, 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0 && size >= 16) {
            // the extensible form names its encoding in the first two bytes of a GUID at 24
            std::array<unsigned char, 40> fmt{};
            // A chunk of 16 or 18 bytes has just its first 16 read; one of 40 or more is read up
            // to the end of the GUID.
            const std::size_t wanted = size >= fmt.size() ? fmt.size() : 16;
            if (std::fread(fmt.data(), 1, wanted, file) != wanted) break;
            std::uint32_t tag = Le(fmt.data(), 2);
            if (tag == kExtensible && wanted == fmt.size()) tag = Le(fmt.data() + 24, 2);
            format.channels = static_cast<int>(Le(fmt.data() + 2, 2));
            format.rate = static_cast<int>(Le(fmt.data() + 4, 4));
            format.bitsPerSample = static_cast<int>(Le(fmt.data() + 14, 2));
            format.encoding =
                tag == kIeeeFloat ? WavFormat::Encoding::Float : WavFormat::Encoding::Integer;
            if ((tag != kPcm && tag != kIeeeFloat) || !Known(format)) {
                error = "not PCM of one or two channels (encoding " + std::to_string(tag) + ", " +
                        std::to_string(format.channels) + " channels, " +
                        std::to_string(format.bitsPerSample) + " bits)";
                return false;
            }
            haveFormat = true;
            // Steps over the unread rest and the pad byte that follows an odd size: 18 bytes leave
            // 2, 41 leave 1 plus the pad.
            std::fseek(file, static_cast<long>(size - wanted + (size & 1)), SEEK_CUR);
        } else if (std::memcmp(header.data(), "data", 4) == 0 && haveFormat) {
            const long remaining = Remaining(file);
            // A header may claim more than is there: 1000 bytes with 600 left gives 600.
            dataBytes =
                static_cast<std::uint32_t>(std::min<long>(static_cast<long>(size), remaining));
            return true;
        } else {
            // A data chunk met before the format chunk is skipped here too.
            std::fseek(file, static_cast<long>(size + (size & 1)), SEEK_CUR);
        }
    }
    error = haveFormat ? "no sound data" : "no format chunk";
    return false;
}

}  // namespace fps
