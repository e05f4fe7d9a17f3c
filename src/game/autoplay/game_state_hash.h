#pragma once

#include <cstdint>
#include <cstring>

namespace fps {

class World;

/// FNV-1a over the bytes of each value added, in order.
class StateHash {
public:
    template <class T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes)
            hash_ = (hash_ ^ byte) * 1099511628211ull;
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

/// A hash of what decides how a game goes on: the frame and the game time, every NPC's place,
/// hit points and shots, the player's place, view, hit points and ammunition, the enemy count
/// and the random generator's next draw. Two runs with equal hashes frame by frame play the
/// same game. Reading it changes nothing.
std::uint64_t HashGameState(World& world);

}  // namespace fps
