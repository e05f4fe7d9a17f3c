#pragma once

#include <array>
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

/// Values of one animated property over time: keys are [time, value] pairs, linear in between
/// and held beyond the ends. The target is a float field of a component ("CameraControl.
/// CameraPitchAmt" on the animated object, or "Child/Path:Type.field" below it) or a transform
/// channel ("localPosition.x", "localEulerAngles.y", ...).
struct AnimationCurve {
    std::string target;
    std::vector<Vec2> keys;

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
