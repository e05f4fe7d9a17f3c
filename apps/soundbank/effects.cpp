// The game's sound effects, each built from noise bursts, thumps and clicks with a character of
// its own: a crack for the pistol, a boom for the shotgun, the rifles' short bursts, the sniper
// rifle's long report.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "synth.h"

namespace fps::soundbank {

namespace {
// A gunshot: the crack (bright noise), the body (darker noise) and the thump of the charge.
Signal Shot(double seconds, float crackCut, float bodyDecay, float thumpHz, std::uint32_t seed) {
    // The layers start together and differ in how fast they die away: the crack within 12 ms, the
    // body by bodyDecay, the thump 1.4 times slower. The body takes seed + 1 so that its noise
    // isn't the crack's over again. For the pistol, thumpHz 110 makes a glide from 275 down to 110
    // Hz.
    Signal shot = Silence(seconds);
    MixIn(shot, NoiseHit(seconds, 0.0005f, 0.012f, crackCut, seed), 0, 0.9f);
    MixIn(shot, NoiseHit(seconds, 0.002f, bodyDecay, 1800, seed + 1), 0, 0.8f);
    MixIn(shot, Thump(seconds, thumpHz * 2.5f, thumpHz, bodyDecay * 1.4f), 0, 0.7f);
    return shot;
}

// Rounds fired in quick succession, each a little different.
Signal Burst(double seconds, int rounds, double gap, float crackCut, float thumpHz,
             std::uint32_t seed) {
    Signal burst = Silence(seconds);
    for (int i = 0; i < rounds; ++i) {
        // Each round is made only as long as the time left. With 0.25 s and a gap of 0.1 the three
        // rounds last 0.25, 0.15 and 0.05 s. The break also keeps a negative length from reaching
        // Silence.
        const double left = seconds - i * gap;
        if (left <= 0) break;
        // A shot uses two neighbouring seeds, so steps of 7 give every round noise of its own. The
        // gains fall as 1, 0.88, 0.76.
        MixIn(burst, Shot(left, crackCut, 0.03f, thumpHz, seed + 7u * i), i * gap,
              1.0f - 0.12f * i);
    }
    return burst;
}

// A metallic click: a very short bright tick with a ring.
Signal Click(double seconds, float ring, std::uint32_t seed) {
    Signal click = NoiseHit(seconds, 0.0002f, 0.004f, 7000, seed);
    Signal tone = Silence(seconds);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The ring fades with a time constant of 15 ms against the tick's 4, so it is what remains
        // after the tick.
        tone[i] = std::sin(2 * std::numbers::pi_v<float> * ring * t) * std::exp(-t / 0.015f);
    }
    MixIn(click, tone, 0, 0.4f);
    return click;
}

// Needs at least 0.07 s, because the second scuff is made for the time left after that point.
Signal Footstep(double seconds, float heel, std::uint32_t seed) {
    Signal step = Silence(seconds);
    MixIn(step, NoiseHit(seconds, 0.003f, 0.025f, 900, seed), 0, 1.0f);
    MixIn(step, Thump(seconds, heel * 1.5f, heel, 0.03f), 0, 0.6f);
    // the toe follows the heel on concrete: a second, softer scuff
    MixIn(step, NoiseHit(seconds - 0.07, 0.004f, 0.02f, 2500, seed + 3), 0.07, 0.35f);
    return step;
}

Signal Whoosh(double seconds, std::uint32_t seed) {
    Signal air = Silence(seconds);
    Noise noise(seed);
    for (std::size_t i = 0; i < air.size(); ++i) {
        // Here t is the fraction of the clip gone by, not seconds, so the swell fits any length.
        const float t = static_cast<float>(i) / static_cast<float>(air.size());
        // The squared sine is zero at the start and highest in the middle, so the air rises and
        // falls without an edge.
        air[i] = noise.Next() * std::sin(std::numbers::pi_v<float> * t) *
                 std::sin(std::numbers::pi_v<float> * t);
    }
    LowPass(air, 2200);
    HighPass(air, 400);
    return air;
}

// Needs at least 0.75 s: the fall to the floor starts there and fills the rest.
Signal Groan(double seconds) {
    // a falling voiced tone through two fixed formants, then the body meeting the floor
    Signal voice = Silence(seconds);
    float phase = 0;
    for (std::size_t i = 0; i < voice.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float pitch = 150 - 70 * t;
        // The phase is summed step by step because the pitch moves. Multiplying the current pitch
        // by t instead would make the glide fall twice as fast.
        phase += pitch / kRate;
        const float saw = 2 * (phase - std::floor(phase)) - 1;
        // A rise over the first 50 ms, then an exponential fall.
        const float envelope = std::min(1.0f, t * 20) * std::exp(-t / 0.35f);
        voice[i] = saw * envelope;
    }
    // Both formants are cut from the same unfiltered voice. The second goes through a high pass
    // and then a low pass, which leaves a band around 1100 to 1300 Hz.
    Signal first = voice, second = voice;
    LowPass(first, 700);
    HighPass(second, 1100);
    LowPass(second, 1300);
    Signal groan = Silence(seconds);
    MixIn(groan, first, 0, 1.0f);
    MixIn(groan, second, 0, 0.6f);
    MixIn(groan, Thump(seconds - 0.75, 90, 45, 0.08f), 0.75, 0.8f);
    MixIn(groan, NoiseHit(seconds - 0.75, 0.002f, 0.05f, 800, 41), 0.75, 0.5f);
    return groan;
}

Signal Chime(double seconds) {
    Signal chime = Silence(seconds);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int n = 0; n < 4; ++n) {
        // The notes enter at 0, 0.08, 0.16 and 0.24 s and ring over each other, so the clip needs
        // at least 0.24 s.
        const double at = n * 0.08;
        Signal tone = Silence(seconds - at);
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Each note carries its octave at 0.3. The last factor is a rise of 2.5 ms that keeps
            // the note from starting on a click.
            tone[i] = (std::sin(2 * std::numbers::pi_v<float> * notes[n] * t) +
                       0.3f * std::sin(4 * std::numbers::pi_v<float> * notes[n] * t)) *
                      std::exp(-t / 0.18f) * std::min(1.0f, t * 400);
        }
        MixIn(chime, tone, at, 0.5f);
    }
    return chime;
}

Signal Reload(double seconds) {
    // The steps sit at fixed times, whatever the length asked for. MixIn drops what falls past the
    // end, so a clip of 0.9 s would lose both clicks of the slide.
    Signal reload = Silence(seconds);
    MixIn(reload, Click(0.1, 1900, 51), 0.08, 0.7f);  // magazine out
    MixIn(reload, NoiseHit(0.2, 0.01f, 0.04f, 1500, 52), 0.35, 0.4f);
    MixIn(reload, Click(0.1, 1500, 53), 0.62, 1.0f);  // magazine in
    MixIn(reload, Click(0.1, 2400, 54), 0.92, 0.8f);  // the slide
    MixIn(reload, Click(0.1, 2100, 55), 0.99, 0.9f);
    return reload;
}
}  // namespace

// Names are matched exactly, and an unknown one returns false with out untouched. The seeds are
// constants, so a clip comes out the same each time.
bool MakeEffect(const char* name, double seconds, Signal& out) {
    const auto is = [name](const char* candidate) { return std::strcmp(name, candidate) == 0; };
    if (is("PistolShot")) {
        out = Shot(seconds, 6000, 0.05f, 110, 11);
    } else if (is("ShotgunShot")) {
        out = Shot(seconds, 2500, 0.16f, 55, 12);
        // This second low pass runs over the finished mix and so dulls the crack as well as the
        // body.
        LowPass(out, 3000);
    } else if (is("AK47Shot")) {
        out = Burst(seconds, 3, 0.1, 4000, 80, 13);
    } else if (is("M4Shot")) {
        out = Burst(seconds, 3, 0.085, 6500, 95, 14);
    } else if (is("MP5Shot")) {
        out = Burst(seconds, 3, 0.07, 3000, 120, 15);
    } else if (is("NPCRifleShot")) {
        out = Burst(seconds, 2, 0.11, 3500, 85, 16);
    } else if (is("SniperShot")) {
        // The four echoes added below come 0.18 s apart and fade as 0.35 / echo: 0.35, 0.175,
        // about 0.117 and 0.0875. Each has its own seed.
        out = Shot(seconds, 8000, 0.09f, 60, 17);
        // the report rolls back off distant walls
        for (int echo = 1; echo <= 4; ++echo)
            MixIn(out, NoiseHit(seconds, 0.02f, 0.12f, 900, 17 + echo), 0.18 * echo, 0.35f / echo);
    } else if (is("KnifeSwing")) {
        out = Whoosh(seconds, 21);
    } else if (is("Punch")) {
        out = Silence(seconds);
        MixIn(out, Thump(seconds, 140, 60, 0.04f), 0.0);
        MixIn(out, NoiseHit(seconds, 0.001f, 0.02f, 1200, 22), 0, 0.6f);
    } else if (is("Reload")) {
        out = Reload(seconds);
    } else if (is("EmptyClick")) {
        out = Click(seconds, 2600, 31);
    } else if (is("Footstep1")) {
        out = Footstep(seconds, 70, 61);
    } else if (is("Footstep2")) {
        out = Footstep(seconds, 82, 62);
    } else if (is("EnemyDeath")) {
        out = Groan(seconds);
    } else if (is("HealthPickup")) {
        out = Chime(seconds);
    } else {
        return false;
    }
    // Holds every effect to the exact sample count for its length, also if a recipe should build a
    // signal of another size.
    out.resize(Silence(seconds).size(), 0.0f);
    return true;
}

}  // namespace fps::soundbank
