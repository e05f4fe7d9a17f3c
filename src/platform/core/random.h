#pragma once

#include <cstdint>
#include <random>

namespace fps {

/// The one seeded generator of a run, so that a run with the same seed replays exactly.
class Random {
public:
    explicit Random(std::uint32_t seed = 1) : engine_(seed) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }

    /// In [0, 1], both ends included.
    float Value() { return static_cast<float>(engine_()) / static_cast<float>(engine_.max()); }
    /// In [lo, hi], both ends included.
    float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
    /// In [lo, hi): the upper end is excluded; lo when hi <= lo.
    int Range(int lo, int hi) {
        if (hi <= lo) return lo;
        std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
        return lo + static_cast<int>(engine_() % span);
    }

private:
    std::mt19937 engine_;
};

}  // namespace fps
