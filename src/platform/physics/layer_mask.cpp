/*
 * Turns layer names and numbers into bit masks and back, for scene fields. One table serves the
 * lookups in both directions. The mask reader takes a number as the bits themselves, but hands a
 * string or each item of a list to a helper that yields one layer index, so 3 alone means layers 0
 * and 1 while [3] means layer 3. Failures return false with a message in `error`.
 */
#include "platform/physics/layer_mask.h"

#include <array>
#include <cmath>
#include <utility>

namespace fps {

namespace {
constexpr std::array<std::pair<std::string_view, int>, 10> kNamedLayers = {{
    {"Default", layers::kDefault},
    {"TransparentFX", layers::kTransparentFX},
    {"Ignore Raycast", layers::kIgnoreRaycast},
    {"Water", layers::kWater},
    {"UI", layers::kUI},
    {"Pickup", layers::kPickup},
    {"Geometry", layers::kGeometry},
    {"Player", layers::kPlayer},
    {"NPC", layers::kNPC},
    {"PlayerLean", layers::kPlayerLean},
}};

bool ReadLayer(const FieldValue& item, int& layer, std::string& error) {
    if (item.kind == FieldValue::Kind::Number) {
        // The floor test turns away fractions and also NaN, which is unequal to itself; infinities
        // fall to the range tests. The cast below is therefore exact.
        if (item.number != std::floor(item.number) || item.number < 0 ||
            item.number >= layers::kCount) {
            error = "a layer is a whole number from 0 to 31, got " + FormatNumber(item.number);
            return false;
        }
        layer = static_cast<int>(item.number);
        return true;
    }
    if (item.kind == FieldValue::Kind::String) {
        if (std::optional<int> named = layers::FromName(item.text)) {
            layer = *named;
            return true;
        }
        error = "no layer named '" + item.text + "'";
        return false;
    }
    error = "expected a layer number or name, got " + item.KindName();
    return false;
}
}  // namespace

std::optional<int> layers::FromName(std::string_view name) {
    for (const auto& [layerName, layer] : kNamedLayers) {
        // The match is exact, case included: "player" finds nothing, nor does a number as text
        // such as "3".
        if (layerName == name) return layer;
    }
    return std::nullopt;
}

std::string layers::Name(int layer) {
    for (const auto& [layerName, number] : kNamedLayers) {
        if (number == layer) return std::string(layerName);
    }
    return std::to_string(layer);
}

bool Codec<LayerMask>::Read(const FieldValue& v, LayerMask& out, const ReadContext&,
                            std::string& error) {
    if (v.kind == FieldValue::Kind::Number) {
        // The range joins the signed and unsigned spellings of 32 bits: -2 and 4294967294 both
        // give every layer but 0. Negatives pass through int32 because casting a negative double
        // straight to unsigned is undefined.
        if (v.number != std::floor(v.number) || v.number < -2147483648.0 ||
            v.number > 4294967295.0) {
            error = "a layer mask is a whole number of 32 bits, got " + FormatNumber(v.number);
            return false;
        }
        // -1, as masks are often written, means every layer
        out.value = v.number < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(v.number))
                                 : static_cast<std::uint32_t>(v.number);
        return true;
    }
    if (v.kind == FieldValue::Kind::String) {
        int layer = 0;
        if (!ReadLayer(v, layer, error)) return false;
        out = LayerMask::Of(layer);
        return true;
    }
    if (v.kind == FieldValue::Kind::Array) {
        // Collected apart from `out`, so a bad item leaves the caller's mask as it was. An empty
        // list gives no layers, and a repeated layer changes nothing.
        LayerMask mask = LayerMask::None();
        for (std::size_t i = 0; i < v.items.size(); ++i) {
            int layer = 0;
            if (!ReadLayer(v.items[i], layer, error)) {
                error = "item " + std::to_string(i) + ": " + error;
                return false;
            }
            mask = mask.With(layer);
        }
        out = mask;
        return true;
    }
    error = "expected a layer mask (a number or a list of layers), got " + v.KindName();
    return false;
}

// Always the unsigned number, whatever form was read: [0, "Player"] comes back as 2049 (1 + 2048),
// which Read takes as the same mask.
std::string Codec<LayerMask>::Write(LayerMask v) {
    return std::to_string(v.value);
}

}  // namespace fps
