#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/world.h"
#include "platform/sound_card/openal_output.h"

namespace fps::test {

/// The stereo mix as OpenAL Soft's wave-file output wrote it.
struct StereoMix {
    int rate = 0;
    std::vector<float> left, right;

    /// Root mean square of one channel between two times, in seconds of the file.
    double Rms(const std::vector<float>& channel, double from, double to) const {
        const auto first = static_cast<std::size_t>(std::max(0.0, from) * rate);
        const auto last = std::min(channel.size(), static_cast<std::size_t>(to * rate));
        double sum = 0;
        for (std::size_t i = first; i < last; ++i)
            sum += channel[i] * channel[i];
        return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
    }
    double Rms(double from, double to) const {
        return std::hypot(Rms(left, from, to), Rms(right, from, to)) / std::sqrt(2.0);
    }
    /// The first time from `from` on where a 5 ms stretch is louder than `level`; -1 for none.
    double Onset(double from, double to, double level) const {
        for (double t = std::max(0.0, from); t + 0.005 <= to; t += 0.001) {
            if (Rms(t, t + 0.005) > level) return t;
        }
        return -1;
    }
};

/// Reads the wave-file output's WAV (WAVE_FORMAT_EXTENSIBLE, 16-bit, two channels) chunk by
/// chunk; false with the reason when it is not that.
inline bool ReadStereoMix(const std::string& path, StereoMix& mix, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || std::string(bytes.data(), 4) != "RIFF") {
        error = path + " is no RIFF file";
        return false;
    }
    int channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.data() + at, 4);
        std::size_t size = u32(at + 4);
        const std::size_t body = at + 8;
        size = std::min(size, bytes.size() - body);
        if (id == "fmt ") {
            channels = static_cast<int>(u16(body + 2));
            mix.rate = static_cast<int>(u32(body + 4));
            bits = static_cast<int>(u16(body + 14));
        } else if (id == "data") {
            if (channels != 2 || bits != 16) {
                error = path + ": " + std::to_string(channels) + " channels of " +
                        std::to_string(bits) + " bits, not two of 16";
                return false;
            }
            for (std::size_t i = body; i + 4 <= body + size; i += 4) {
                mix.left.push_back(static_cast<std::int16_t>(u16(i)) / 32768.0f);
                mix.right.push_back(static_cast<std::int16_t>(u16(i + 2)) / 32768.0f);
            }
        }
        at = body + size + (size & 1);
    }
    if (mix.rate <= 0) {
        error = path + " has no format chunk";
        return false;
    }
    return true;
}

/// The game's sound rendered to a file by OpenAL Soft's wave-file output, no sound card
/// needed: the output opens on construction and the file is read once it closes. OpenAL Soft
/// reads its configuration once a process, so every recording of a process writes the one file
/// that configuration names. Frames run in real time, as the output mixes.
class MixRecording {
public:
    MixRecording() {
        const Folder& folder = TheFolder();
        wav_ = folder.wav;
        std::string why;
        output = OpenAlOutput::Open(FPS_SOUND_BANK_DIR, why);
        EXPECT_TRUE(output) << why;
    }

    /// Steps the world `frames` frames of 1/60 s, each when its time has come.
    void Play(World& world, int frames, const std::function<void(int)>& beforeFrame = {}) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            if (beforeFrame) beforeFrame(i);
            world.Step(1.0 / 60.0);
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667 * (i + 1)));
        }
    }
    double Now() const { return output ? output->DeviceSeconds() : -1; }

    /// Closes the output and reads what it wrote.
    StereoMix Finish(World& world) {
        world.SetAudioBackend(nullptr);
        output.reset();
        StereoMix mix;
        std::string error;
        EXPECT_TRUE(ReadStereoMix(wav_, mix, error)) << error;
        return mix;
    }

    std::unique_ptr<OpenAlOutput> output;

private:
    struct Folder {
        Folder() {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "fps_mix_XXXXXX").string();
            if (mkdtemp(pattern.data())) path = pattern;
            wav = (path / "mix.wav").string();
            const std::string config = (path / "alsoft.conf").string();
            std::ofstream(config) << "[general]\ndrivers=wave\nsample-type=int16\n"
                                  << "channels=stereo\n[wave]\nfile=" << wav << "\n";
            setenv("ALSOFT_CONF", config.c_str(), 1);
            setenv("ALSOFT_DRIVERS", "wave", 1);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
        std::string wav;
    };
    static const Folder& TheFolder() {
        static const Folder folder;
        return folder;
    }

    std::string wav_;
};

}  // namespace fps::test
