// The building blocks of the effects: deterministic noise, envelopes, simple filters.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fps::soundbank {

// A state of zero would stay zero for ever, which is why the constructor turns seed 0 into 1.
float Noise::Next() {
    // xorshift32: the same numbers on every machine and library
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing by 2^31 maps the 32-bit range onto 0 to 2, and the subtraction centres it on zero.
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

Signal Silence(double seconds) {
    // Rounds to the nearest sample, so 0.1 s gives 2205. The length must not be negative, as the
    // count is unsigned.
    return Signal(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f);
}

void MixIn(Signal& mix, const Signal& part, double atSeconds, float gain) {
    // The mix never grows: whatever part has beyond its end is dropped. The start must not be
    // negative.
    const auto start = static_cast<std::size_t>(std::lround(atSeconds * kRate));
    for (std::size_t i = 0; i < part.size() && start + i < mix.size(); ++i)
        mix[start + i] += part[i] * gain;
}

void Normalise(Signal& signal, float peak) {
    float loudest = 0;
    for (float sample : signal)
        loudest = std::max(loudest, std::abs(sample));
    // A silent or empty signal stays as it is; scaling it would divide by zero.
    if (loudest <= 0) return;
    for (float& sample : signal)
        sample *= peak / loudest;
}

PcmSound ToPcm(const Signal& signal) {
    PcmSound pcm;
    pcm.rate = kRate;
    pcm.channels = 1;
    pcm.samples.reserve(signal.size());
    // Clamped first, so a sample beyond full scale flattens instead of wrapping round. The factor
    // is 32767 because 32768 doesn't fit in 16 bits.
    for (float sample : signal)
        pcm.samples.push_back(
            static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)));
    return pcm;
}

Signal FromPcm(const PcmSound& pcm) {
    Signal signal;
    signal.reserve(pcm.frames());
    // Takes the first channel of each frame and ignores the others.
    for (std::size_t i = 0; i < pcm.frames(); ++i)
        signal.push_back(pcm.samples[i * static_cast<std::size_t>(pcm.channels)] / 32768.0f);
    return signal;
}

void LowPass(Signal& signal, float cutoff) {
    // The share of the gap to the input that each sample closes: about 0.23 for 900 Hz, nearer 1
    // for a higher cut-off.
    const float a = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / kRate);
    float state = 0;
    for (float& sample : signal)
        sample = state += a * (sample - state);
}

void HighPass(Signal& signal, float cutoff) {
    // The low part is worked out on a copy, since the untouched signal is needed to subtract it
    // from.
    Signal low = signal;
    LowPass(low, cutoff);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] -= low[i];
}

Signal NoiseHit(double seconds, float attack, float decay, float cutoff, std::uint32_t seed) {
    Signal out = Silence(seconds);
    Noise noise(seed);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Both branches meet at 1 when t reaches attack. With an attack of 0 the first is never
        // taken, so nothing divides by zero.
        const float envelope = t < attack ? t / attack : std::exp(-(t - attack) / decay);
        out[i] = noise.Next() * envelope;
    }
    LowPass(out, cutoff);
    return out;
}

Signal Thump(double seconds, float from, float to, float decay) {
    Signal out = Silence(seconds);
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The pitch settles twice as fast as the loudness fades. From 275 to 110 Hz with decay
        // 0.07, it is near 171 Hz after 35 ms.
        const float frequency = to + (from - to) * std::exp(-t / (decay * 0.5f));
        // Summing the phase keeps the wave unbroken while the frequency changes.
        phase += 2.0f * std::numbers::pi_v<float> * frequency / kRate;
        // The last factor is a rise of half a millisecond at the start.
        out[i] = std::sin(phase) * std::exp(-t / decay) * std::min(1.0f, t * 2000.0f);
    }
    return out;
}

}  // namespace fps::soundbank
