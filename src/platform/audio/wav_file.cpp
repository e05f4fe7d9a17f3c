/*
 * Converts WAV files to and from 16-bit samples in memory. Reading lets FindWavSamples check the
 * header and place the file at the first sample, loads the sound data whole, then passes each
 * stored sample through Sample16. Writing goes the other way with a fixed 44-byte header followed
 * by the samples, its numbers put out low byte first whatever the machine's own order.
 */
#include "platform/audio/wav_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/audio/wav_format.h"

namespace fps {

namespace {

// One stored sample as a 16-bit one: integers keep their top 16 bits, floats are clamped to
// [-1, 1] and scaled.
std::int16_t Sample16(const WavFormat& format, const unsigned char* at) {
    // Builds the number from its last byte down, as WAV stores the lowest byte first: the bytes 34
    // 12 become 0x1234.
    auto le = [at](int count) {
        std::uint64_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = value << 8 | at[i];
        return value;
    };
    if (format.encoding == WavFormat::Encoding::Float) {
        double value = 0;
        if (format.bitsPerSample == 32) {
            const auto bits = static_cast<std::uint32_t>(le(4));
            float single;
            std::memcpy(&single, &bits, sizeof single);
            value = single;
        } else {
            const std::uint64_t bits = le(8);
            std::memcpy(&value, &bits, sizeof value);
        }
        // The fraction is cut off, so 0.5 gives 16383; -1 gives -32767, and -32768 never comes out
        // of a float.
        return static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * 32767.0);
    }
    switch (format.bitsPerSample) {
        case 8:  // unsigned, 128 the middle
            // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
            return static_cast<std::int16_t>((static_cast<int>(at[0]) - 128) * 256);
        case 16:
            return static_cast<std::int16_t>(le(2));
        default:  // 24 or 32: the top two bytes
            // Shifts by 8 for 24 bits and by 16 for 32, so 0x123456 gives 0x1234; the top bit
            // stays the sign.
            return static_cast<std::int16_t>(le(format.bitsPerSample / 8) >>
                                             (format.bitsPerSample - 16));
    }
}

}  // namespace

bool ReadWavFile(const std::string& path, PcmSound& out, std::string& error) {
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"),
                                                            &std::fclose);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    WavFormat format;
    std::uint32_t dataBytes = 0;
    if (!FindWavSamples(file.get(), format, dataBytes, error)) return false;
    std::vector<unsigned char> bytes(dataBytes);
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        error = "cannot read the sound data of " + path;
        return false;
    }
    const std::size_t width = static_cast<std::size_t>(format.bitsPerSample / 8);
    // Nothing above touches `out`, so a read that returns false leaves it as it was.
    out.channels = format.channels;
    out.rate = format.rate;
    // Keeps whole frames only: 11 bytes of 16-bit stereo hold 5 samples, which make 2 frames, so 4
    // samples stay.
    out.samples.resize(bytes.size() / width / format.channels * format.channels);
    for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = Sample16(format, bytes.data() + i * width);
    return true;
}

namespace {
void Put(std::ofstream& file, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        file.put(static_cast<char>((value >> (8 * i)) & 0xff));
}
}  // namespace

bool WriteWavFile(const std::string& path, const PcmSound& sound, std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    const auto channels = static_cast<std::uint32_t>(sound.channels);
    const auto rate = static_cast<std::uint32_t>(sound.rate);
    const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    file.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes of WAVE, 24 of the format chunk and 8 of
    // the data chunk's header make 36.
    Put(file, 36 + dataBytes, 4);
    file.write("WAVEfmt ", 8);
    Put(file, 16, 4);
    Put(file, 1, 2);  // PCM
    Put(file, channels, 2);
    Put(file, rate, 4);
    Put(file, rate * channels * 2, 4);
    Put(file, channels * 2, 2);
    Put(file, 16, 2);
    file.write("data", 4);
    Put(file, dataBytes, 4);
    for (std::int16_t sample : sound.samples)
        Put(file, static_cast<std::uint16_t>(sample), 2);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace fps
