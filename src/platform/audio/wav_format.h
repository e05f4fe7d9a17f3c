#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace fps {

/// How a WAV file holds its samples, as its "fmt " chunk says.
struct WavFormat {
    enum class Encoding { Integer, Float };
    Encoding encoding = Encoding::Integer;
    int channels = 0;       ///< one or two
    int rate = 0;           ///< frames a second, > 0
    int bitsPerSample = 0;  ///< integers of 8 (unsigned), 16, 24 or 32 bits; floats of 32 or 64

    int bytesPerFrame() const { return channels * (bitsPerSample / 8); }
    bool isPcm16() const { return encoding == Encoding::Integer && bitsPerSample == 16; }
};

/// Walks a RIFF WAVE file's chunks to its sound data and leaves `file` at the first sample, with
/// the data's length in bytes (no more than the file holds). False with the reason when the file
/// is no WAV file, has no sound data, or holds samples of another kind (compressed, more than
/// two channels).
bool FindWavSamples(std::FILE* file, WavFormat& format, std::uint32_t& dataBytes,
                    std::string& error);

}  // namespace fps
