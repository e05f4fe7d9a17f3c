#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// How a renderer takes part in shadows; ShadowsOnly casts a shadow but is not drawn.
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

template <>
struct EnumNames<ShadowCastingMode> {
    static constexpr std::array<std::string_view, 4> names = {"Off", "On", "TwoSided",
                                                              "ShadowsOnly"};
};

/// Draws a named mesh with its object's transform while enabled. Headless runs draw nothing;
/// the state is what a window's renderer reads.
class MeshRenderer final : public Component {
public:
    std::string mesh;  ///< the mesh's name in the content
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;

    static void Describe(Builder<MeshRenderer>& type);

    /// Enabled and set to be drawn, not only to cast a shadow.
    bool IsDrawn() const {
        return isActiveAndEnabled() && shadowCastingMode != ShadowCastingMode::ShadowsOnly;
    }
};

}  // namespace fps
