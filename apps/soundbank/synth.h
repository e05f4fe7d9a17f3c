#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/wav_file.h"

namespace fps::soundbank {

constexpr int kRate = 22050;

/// A mono signal in floats, [-1, 1] after Normalise.
using Signal = std::vector<float>;

/// Noise that is the same on every machine: a fixed-seed generator of our own.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    float Next();  ///< in [-1, 1]

private:
    std::uint32_t state_;
};

Signal Silence(double seconds);
/// Adds `part` into `mix` from `atSeconds` on, times `gain`.
void MixIn(Signal& mix, const Signal& part, double atSeconds, float gain = 1);
/// Scales so that the loudest sample is `peak`.
void Normalise(Signal& signal, float peak);
PcmSound ToPcm(const Signal& signal);
Signal FromPcm(const PcmSound& pcm);

/// One-pole low pass with its cut-off in Hz, run over the signal in place.
void LowPass(Signal& signal, float cutoff);
void HighPass(Signal& signal, float cutoff);

/// A noise burst: `attack` then an exponential fall with time constant `decay`, low-passed.
Signal NoiseHit(double seconds, float attack, float decay, float cutoff, std::uint32_t seed);
/// A sine that glides from `from` to `to` Hz, falling with time constant `decay`.
Signal Thump(double seconds, float from, float to, float decay);

/// The sound effects by clip name; false for a name that is not an effect.
bool MakeEffect(const char* name, double seconds, Signal& out);

/// A piece of music (0 the level's, 1 the menu's, 2 the shop's): chords, bass and drums over
/// whole bars, ending where it began.
Signal MakeMusic(double seconds, int piece);

}  // namespace fps::soundbank
