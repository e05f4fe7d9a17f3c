#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// A bar with a value between its minimum and maximum.
class Slider final : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;  ///< kept in [minValue, maxValue]

    void SetValue(float newValue) {
        value = newValue < minValue ? minValue : (newValue > maxValue ? maxValue : newValue);
    }

    static void Describe(Builder<Slider>& type) {
        type.Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            .Field("value", &Slider::value)
            .Operation("SetValue", &Slider::SetValue);
    }
};

}  // namespace fps
