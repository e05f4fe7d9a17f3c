#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// The radar buttons: opening the radar freezes play, closing it lets play run again.
class RadarMOnOff final : public Component {
public:
    static void Describe(Builder<RadarMOnOff>& type);

    void RadarOn();
    void RadarOff();
};

}  // namespace fps
