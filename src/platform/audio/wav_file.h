#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fps {

/// A sound as 16-bit samples, channels interleaved.
struct PcmSound {
    std::vector<std::int16_t> samples;
    int channels = 1;
    int rate = 22050;  ///< frames a second

    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

/// Reads a WAV file of PCM samples (integers of 8 to 32 bits or floats, one or two channels) as
/// 16-bit samples; false with the reason when it cannot.
bool ReadWavFile(const std::string& path, PcmSound& out, std::string& error);
/// Writes a plain 16-bit PCM WAV file; false with the reason when it cannot.
bool WriteWavFile(const std::string& path, const PcmSound& sound, std::string& error);

}  // namespace fps
