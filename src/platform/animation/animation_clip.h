#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/reflect/type_info.h"

namespace fps {

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

template <>
struct EnumNames<WrapMode> {
    static constexpr std::array<std::string_view, 5> names = {"Default", "Once", "Loop", "PingPong",
                                                              "ClampForever"};
};

/// Where a curve writes on the object that plays it, as found from the curve's target: kept
/// with the curve so that the name is looked up once rather than every frame. A copy of a curve
/// starts without one, since the copy is played by another object.
struct CurveBinding {
    enum class Channel : unsigned char { None, Position, EulerAngles, Scale, Field };

    CurveBinding() = default;
    CurveBinding(const CurveBinding&) {}
    CurveBinding& operator=(const CurveBinding&) {
        player = nullptr;
        return *this;
    }

    const void* player = nullptr;  ///< the Animation it was found for; null when not found
    std::uint64_t scene = 0;       ///< World::sceneEpoch when it was found
    std::string target;            ///< the target it was found for
    Channel channel = Channel::None;
    int axis = 0;            ///< x, y, z of a transform channel
    float* field = nullptr;  ///< in a component of the scene as it stood
};

/// Values of one animated property over time: keys are [time, value] pairs, linear in between
/// and held beyond the ends. The target is a float field of a component ("CameraControl.
/// CameraPitchAmt" on the animated object, or "Child/Path:Type.field" below it) or a transform
/// channel ("localPosition.x", "localEulerAngles.y", ...).
struct AnimationCurve {
    std::string target;
    std::vector<Vec2> keys;
    mutable CurveBinding binding{};  ///< kept by Animation, not part of the clip's data

    float Evaluate(float time) const;

    static void Describe(Builder<AnimationCurve>& record) {
        record.Field("target", &AnimationCurve::target).Field("keys", &AnimationCurve::keys);
    }
};

struct AnimationClip {
    std::string name;
    float length = 0;  ///< seconds, >= 0
    WrapMode wrapMode = WrapMode::Default;
    std::vector<AnimationCurve> curves;

    static void Describe(Builder<AnimationClip>& record) {
        record.Field("name", &AnimationClip::name)
            .Field("length", &AnimationClip::length)
            .Field("wrapMode", &AnimationClip::wrapMode)
            .Field("curves", &AnimationClip::curves);
    }
};

}  // namespace fps
