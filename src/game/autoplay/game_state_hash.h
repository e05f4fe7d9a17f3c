#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/found_components.h"

namespace fps {

class AI;
class EnemyManager;
class PlayerVitals;
class Weapon;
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

/// `HashGameState` taken again and again of one world (a replay's check each second): what it
/// hashes is found by a walk of the scene only when the scene changed since the last hash.
class GameStateHasher {
public:
    explicit GameStateHasher(World& world) : world_(world) {}
    std::uint64_t operator()();

private:
    World& world_;
    FoundComponents<AI, PlayerVitals, Weapon, EnemyManager> scene_;
};

}  // namespace fps
