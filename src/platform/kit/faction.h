#pragma once

#include <cstdint>

namespace fps {

/// The sides of a fight. 1 is the player's side (friends); 2 and 3 are hostile to each other and
/// to 1. Any other number fights no one.
namespace faction {

inline constexpr int kPlayerSide = 1;

/// Whether an NPC of `faction` fights one of `other`: the one table of who fights whom.
constexpr bool AreHostile(int faction, int other) {
    const bool known = faction >= 1 && faction <= 3 && other >= 1 && other <= 3;
    return known && faction != other;
}

/// `faction` as one bit of a mask (none for a number outside 0..31).
constexpr std::uint32_t Bit(int faction) {
    return faction >= 0 && faction < 32 ? 1u << faction : 0u;
}

/// The factions `faction` fights, as a mask of Bit()s.
constexpr std::uint32_t HostileMask(int faction) {
    std::uint32_t mask = 0;
    for (int other = 0; other < 32; ++other) {
        if (AreHostile(faction, other)) mask |= Bit(other);
    }
    return mask;
}

}  // namespace faction

/// Something that fights on a side: the game's NPC agent implements it, so the kit and what
/// reads the kit (the bot) tell friend from foe without knowing the agent: an object's side is
/// `GetComponent<FactionMember>()`.
class FactionMember {
public:
    virtual ~FactionMember() = default;
    /// The side, as the designer's `factionNum`.
    virtual int Faction() const = 0;
};

}  // namespace fps
