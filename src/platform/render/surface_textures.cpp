/*
 * Computes surface textures by arithmetic alone. MakeSurfaceTexture walks the pixels and asks the
 * surface's pattern function for a colour, which is clamped to bytes on the way out. The patterns
 * get their variation from one integer hash: Noise blends hashed lattice points and Fractal layers
 * that noise. Seeds are constants and no state is kept, so a surface comes out the same on each
 * call.
 */
#include "platform/render/surface_textures.h"

#include <algorithm>
#include <cmath>

namespace fps {

namespace {

// The patterns cut this into halves and quarters; a size not divisible by 4 would leave a sliver
// of plank at the edge.
constexpr int kSize = kSurfaceTextureSize;

// a repeatable random number in [0, 1) for a lattice point
float Hash(int x, int y, int seed) {
    // Unsigned arithmetic, so the products wrap instead of overflowing.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // 24 bits fit a float exactly, so the result never rounds up to 1.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}

// smooth value noise with `cells` lattice cells across the texture, wrapping at its edges
float Noise(float u, float v, int cells, int seed) {
    const float x = u * cells, y = v * cells;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        // The index wraps, so the last cell blends towards column 0 and the edges meet; adding
        // `cells` keeps a negative index in range.
        return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// several octaves of noise, in [0, 1)
float Fractal(float u, float v, int cells, int seed) {
    float sum = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < 4; ++octave) {
        // Doubling a whole number of cells (4, 8, 16, 32) keeps each octave seamless.
        sum += Noise(u, v, cells << octave, seed + octave) * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
    }
    // Dividing by the summed amplitudes, 1.875, brings the sum back below 1.
    return sum / weight;
}

struct Rgb {
    float r, g, b;
};

Rgb Tiles(int x, int y) {
    // Two tiles a side, 128 pixels each: grout fills columns 0 to 2 and 128 to 130, and rows
    // likewise.
    constexpr int kTile = kSize / 2, kGrout = 3;
    const int tx = x % kTile, ty = y % kTile;
    if (tx < kGrout || ty < kGrout) return {0.5f, 0.5f, 0.5f};
    // each tile a slightly different shade, with a faint speckle
    const float shade = 0.82f + 0.1f * Hash(x / kTile, y / kTile, 7);
    const float speckle =
        0.05f *
        (Fractal(static_cast<float>(x) / kSize, static_cast<float>(y) / kSize, 16, 3) - 0.5f);
    const float v = shade + speckle;
    return {v, v, v};
}

Rgb Concrete(int x, int y) {
    const float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
    float value = 0.72f + 0.2f * Fractal(u, v, 4, 11);
    // pits and stains
    if (Hash(x, y, 5) > 0.985f) value -= 0.12f;
    // Only noise above 0.6 stains: 0.8 darkens by 0.1 * 0.2 * 2.5 = 0.05.
    value -= 0.1f * std::max(0.0f, Fractal(u, v, 3, 23) - 0.6f) * 2.5f;
    // the lines where the shuttering boards met
    if (y % (kSize / 2) < 2) value -= 0.1f;
    return {value, value, value * 0.98f};
}

Rgb Wood(int x, int y) {
    constexpr int kPlank = kSize / 4;
    const int plank = y / kPlank, within = y % kPlank;
    // The gap also hides the jump in the warp, whose seed changes from plank to plank, including
    // where the texture wraps.
    if (within < 3) return {0.35f, 0.3f, 0.25f};  // the gap between planks
    const float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
    // grain runs along the plank, warped by noise; each plank shifted so none match
    const float warp = Fractal(u, v, 4, 31 + plank) * 6;
    // 48 whole waves over the texture, 12 to a plank, so the grain meets itself at the wrap.
    const float grain = 0.5f + 0.5f * std::sin((v * 4 * 12 + warp) * 6.2831853f);
    const float value = 0.72f + 0.16f * grain + 0.08f * Hash(plank, 0, 41);
    // Red can reach 0.96 * 1.05 = 1.008, which Byte clamps.
    return {value * 1.05f, value, value * 0.9f};
}

std::uint8_t Byte(float v) {
    // Adding a half rounds to nearest, as the cast truncates: 0.5 gives 128.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

float SurfaceRepeatMetres(Surface surface) {
    switch (surface) {
        case Surface::FloorTiles:
            return 2;
        case Surface::Concrete:
            return 4;
        case Surface::Wood:
            return 1;
        case Surface::Plain:
            break;
    }
    return 1;
}

std::vector<std::uint8_t> MakeSurfaceTexture(Surface surface) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Rgb c = surface == Surface::FloorTiles ? Tiles(x, y)
                          : surface == Surface::Concrete ? Concrete(x, y)
                          : surface == Surface::Wood     ? Wood(x, y)
                                                         : Rgb{0.8f, 0.8f, 0.8f};
            // Four bytes a pixel, row by row: pixel (1, 2) starts at byte (2 * 256 + 1) * 4 =
            // 2052.
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kSize + x) * 4];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = 255;
        }
    }
    return rgba;
}

}  // namespace fps
