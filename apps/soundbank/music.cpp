// The music: four chords of two bars each at 120 beats a minute, the drums and an arpeggio
// coming and going by section. Every note ends inside its bar and the piece is whole
// bars long, so the end runs into the start without a click.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "synth.h"

namespace fps::soundbank {

namespace {
constexpr double kBar = 2.0;  // seconds: four beats at 120 a minute
constexpr double kBeat = kBar / 4;

float Hz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// A soft tone: a few harmonics, attack and release inside `seconds`.
Signal Tone(float hz, double seconds, float attack, float release, float brightness) {
    Signal tone = Silence(seconds);
    const auto total = static_cast<float>(seconds);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float w = 2 * std::numbers::pi_v<float> * hz * t;
        const float envelope = std::min({1.0f, t / attack, std::max(0.0f, (total - t) / release)});
        tone[i] =
            (std::sin(w) + brightness * std::sin(2 * w) / 2 + brightness * std::sin(3 * w) / 4) *
            envelope;
    }
    return tone;
}

struct Chord {
    int root;  // midi note of the bass
    int notes[3];
};
struct Piece {
    Chord chords[4];
    bool drums;    // from the second section on
    int arpeggio;  // the section that adds it; -1 for none
};
constexpr Piece kPieces[] = {
    // the level: A minor, F, C, G, the drums driving
    {{{45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}}, true, 2},
    // the menu: C, A minor, F, G, calm, no drums
    {{{48, {55, 60, 64}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}}}, false, 1},
    // the shop: F, G, E minor, A minor, light, with drums
    {{{41, {57, 60, 65}}, {43, {55, 59, 62}}, {40, {55, 59, 64}}, {45, {57, 60, 64}}}, true, 1},
};
}  // namespace

Signal MakeMusic(double seconds, int pieceNumber) {
    const Piece& piece = kPieces[pieceNumber % 3];
    Signal music = Silence(seconds);
    const int bars = static_cast<int>(std::floor(seconds / kBar));
    const Signal kick = Thump(0.3, 120, 45, 0.09f);
    const Signal snare = NoiseHit(0.25, 0.001f, 0.06f, 5000, 71);
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& chord = piece.chords[(bar / 2) % 4];
        const double start = bar * kBar;
        const int section = (bar / 8) % 3;  // the pads alone, then the drums, then the arpeggio
        for (int note : chord.notes)
            MixIn(music, Tone(Hz(note), kBar - 0.02, 0.25f, 0.4f, 0.2f), start, 0.10f);
        for (int eighth = 0; eighth < 8; ++eighth) {
            const double at = start + eighth * kBeat / 2;
            const int bass = chord.root + (eighth % 4 == 3 ? 7 : 0);
            MixIn(music, Tone(Hz(bass), kBeat / 2 - 0.01, 0.005f, 0.08f, 0.8f), at, 0.16f);
            if (piece.drums && section > 0) {
                Signal hat = NoiseHit(0.06, 0.001f, 0.012f, 9000, 80u + bar * 8u + eighth);
                HighPass(hat, 5000);
                MixIn(music, hat, at, 0.12f);
            }
            if (piece.arpeggio >= 0 && section >= piece.arpeggio) {
                const int note = chord.notes[eighth % 3] + 12;
                MixIn(music, Tone(Hz(note), kBeat / 2 - 0.02, 0.005f, 0.12f, 0.5f), at, 0.06f);
            }
        }
        if (piece.drums && section > 0) {
            for (int beat = 0; beat < 4; ++beat) {
                const double at = start + beat * kBeat;
                MixIn(music, beat % 2 == 0 ? kick : snare, at, beat % 2 == 0 ? 0.5f : 0.22f);
            }
        }
    }
    return music;
}

}  // namespace fps::soundbank
