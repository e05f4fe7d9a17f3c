/*
 * Turns a line of text into a signal by running espeak-ng as a child process and reading back the
 * WAV file it writes. Speak picks the voice, runs the program, checks the rate, trims the end and
 * scales the result. Each step that fails returns false with a reason, and the caller can then use
 * Murmur, which needs no other program.
 */
#include "speech.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

extern char** environ;

namespace fps::soundbank {

namespace {
struct Voice {
    const char* name;
    const char* speed;  // words a minute
    const char* pitch;  // 0 to 99
};

Voice VoiceOf(Speaker speaker) {
    switch (speaker) {
        case Speaker::Enemy:
            return {"en+m3", "165", "30"};
        case Speaker::Friend:
            return {"en-us+f3", "160", "55"};
        case Speaker::Joker:
            return {"en+m7", "150", "45"};
    }
    return {"en", "160", "50"};
}

// Runs a program without a shell, so the text needs no quoting; its exit status or -1.
int Run(std::vector<std::string> arguments) {
    // The pointers lead into the strings of arguments, which is taken by value and so lives until
    // the child has been started. The list has to end with a null.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) < 0) return -1;
    // A child ended by a signal has no exit status and counts as -1, like one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

bool Speak(const std::string& text, Speaker speaker, const std::string& scratchFile, Signal& out,
           std::string& error) {
    const Voice voice = VoiceOf(speaker);
    if (Run({"espeak-ng", "-v", voice.name, "-s", voice.speed, "-p", voice.pitch, "-w", scratchFile,
             text}) != 0) {
        error = "espeak-ng did not run";
        return false;
    }
    PcmSound pcm;
    if (!ReadWavFile(scratchFile, pcm, error)) return false;
    // Nothing here resamples, so another rate would play at the wrong speed and pitch.
    if (pcm.rate != kRate) {
        error = "espeak-ng wrote " + std::to_string(pcm.rate) + " Hz, not " + std::to_string(kRate);
        return false;
    }
    out = FromPcm(pcm);
    // the silence espeak-ng leaves after the words is cut to a short breath
    std::size_t end = out.size();
    // Walks back over samples quieter than 0.01, then keeps up to 2205 more, a tenth of a second.
    // The minimum keeps the resize from lengthening a clip that ends sooner.
    while (end > 0 && std::abs(out[end - 1]) < 0.01f)
        --end;
    out.resize(std::min(out.size(), end + kRate / 10));
    if (speaker == Speaker::Enemy) {
        // a field radio: no deep bass, no air
        HighPass(out, 350);
        LowPass(out, 3200);
    }
    // Last, because the radio filters change the peak.
    Normalise(out, 0.85f);
    return true;
}

Signal Murmur(double seconds, std::uint32_t seed) {
    Signal out = Silence(seconds);
    Noise noise(seed);
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Only the positive half of a 2.5 Hz sine is kept: 0.2 s of voice, then 0.2 s of silence.
        const float syllable = std::max(0.0f, std::sin(std::numbers::pi_v<float> * t * 5.0f));
        phase += (120 + 20 * std::sin(t * 3)) / kRate;
        out[i] = (2 * (phase - std::floor(phase)) - 1 + 0.2f * noise.Next()) * syllable;
    }
    LowPass(out, 900);
    Normalise(out, 0.5f);
    return out;
}

}  // namespace fps::soundbank
