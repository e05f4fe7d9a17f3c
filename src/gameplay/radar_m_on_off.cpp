/*
 * Stops and restarts game time through the world's time scale; RadarOff sets 1, not the scale
 * found before.
 */
#include "gameplay/radar_m_on_off.h"

#include "platform/core/world.h"

namespace fps {

void RadarMOnOff::Describe(Builder<RadarMOnOff>& type) {
    type.Operation("RadarOn", &RadarMOnOff::RadarOn).Operation("RadarOff", &RadarMOnOff::RadarOff);
}

void RadarMOnOff::RadarOn() {
    world().time().timeScale = 0;
}

void RadarMOnOff::RadarOff() {
    world().time().timeScale = 1;
}

}  // namespace fps
