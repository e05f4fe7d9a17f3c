#include "platform/audio/wav_file.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace fps {

bool ReadWavFile(const std::string& path, PcmSound& out, std::string& error) {
    SDL_AudioSpec format;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &data, &length)) {
        error = SDL_GetError();
        return false;
    }
    std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(data, &SDL_FreeWAV);
    if (format.channels < 1 || format.channels > 2) {
        error = std::to_string(format.channels) + " channels (one or two are played)";
        return false;
    }
    SDL_AudioCVT convert;
    const int built = SDL_BuildAudioCVT(&convert, format.format, format.channels, format.freq,
                                        AUDIO_S16SYS, format.channels, format.freq);
    if (built < 0) {
        error = SDL_GetError();
        return false;
    }
    std::vector<Uint8> buffer(static_cast<std::size_t>(length) * std::max(convert.len_mult, 1));
    std::memcpy(buffer.data(), data, length);
    if (built > 0) {
        convert.buf = buffer.data();
        convert.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&convert) < 0) {
            error = SDL_GetError();
            return false;
        }
        length = static_cast<Uint32>(convert.len_cvt);
    }
    out.channels = format.channels;
    out.rate = format.freq;
    out.samples.resize(length / sizeof(std::int16_t));
    std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * sizeof(std::int16_t));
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
