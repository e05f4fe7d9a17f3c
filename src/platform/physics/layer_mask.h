#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/reflect/codec.h"

namespace fps {

/// The 32 physics layers; a scene object's layer is GameObject::layer(). The named ones are the
/// layers the content and the kit agree on; the others are free for the level designer.
///
/// Enemies' sight tests layers 0, 10, 11, 13 and 20, and the player's use action finds surfaces
/// on 0 and 10, so level geometry lies on 0 and 10 only, the player's body on 11, NPC bodies on
/// 13 and the player's lean collider on 20; anything that must neither block sight nor be used
/// (pickups, triggers of other kinds) lies elsewhere.
namespace layers {
inline constexpr int kCount = 32;
inline constexpr int kDefault = 0;  ///< level geometry: walls, floors, props
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kWater = 4;
inline constexpr int kUI = 5;
inline constexpr int kPickup = 9;       ///< items the player can take
inline constexpr int kGeometry = 10;    ///< level geometry kept apart from Default (cover, doors)
inline constexpr int kPlayer = 11;      ///< the player's body capsule
inline constexpr int kNPC = 13;         ///< NPC bodies and hit boxes
inline constexpr int kPlayerLean = 20;  ///< the player's lean collider, at the head

/// The layer of a name above ("Default", "Player", ...), or none.
std::optional<int> FromName(std::string_view name);
/// The name of a named layer, else the number as text.
std::string Name(int layer);
}  // namespace layers

/// A set of layers: bit i stands for layer i. Scene files write a mask as a number (the bits)
/// or as a list of layer numbers and names: [0, "Player"].
struct LayerMask {
    std::uint32_t value = 0xFFFFFFFFu;

    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask None() { return {0u}; }
    /// Level geometry: layers 0 and 10.
    static constexpr LayerMask LevelGeometry();
    static constexpr LayerMask Of(int layer) {
        return {layer >= 0 && layer < layers::kCount ? 1u << layer : 0u};
    }

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < layers::kCount && (value >> layer & 1u) != 0;
    }
    constexpr LayerMask With(int layer) const { return {value | Of(layer).value}; }
    constexpr LayerMask Without(int layer) const { return {value & ~Of(layer).value}; }

    friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

constexpr LayerMask LayerMask::LevelGeometry() {
    return Of(layers::kDefault).With(layers::kGeometry);
}

template <>
struct Codec<LayerMask> {
    static bool Read(const FieldValue& v, LayerMask& out, const ReadContext& context,
                     std::string& error);
    static std::string Write(LayerMask v);
};

}  // namespace fps
