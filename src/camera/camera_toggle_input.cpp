#include "camera/camera_control.h"
#include "platform/core/world.h"
#include "platform/kit/input_mapper.h"

namespace fps {

namespace {
// a toggle held longer than this is a hold (free orbit), shorter is a tap
constexpr float kHoldTime = 0.2f;
}  // namespace

void CameraControl::ToggleInput() {
    const float now = static_cast<float>(world().time().time);
    InputMapper& input = *inputMapper;
    input.Sample();

    if (input.toggleCameraPress) {
        tpPressTime = now;
        tpPressState = false;
        // a press in first person switches at once; only a tap switches back
        if (!thirdPersonActive) {
            thirdPersonActive = true;
            tpPressState = true;
        }
    }
    if (input.toggleCameraHold) {
        if (now > tpPressTime + kHoldTime) rotating = true;
        return;
    }
    if (now < tpPressTime + kHoldTime && !tpPressState) {
        if (!thirdPersonActive) {
            thirdPersonActive = true;
        } else if (!tpSwitching) {
            tpSwitching = true;
        }
    }
    rotating = false;
    if (idleRotating) rotated = false;
    tpPressState = true;
}

}  // namespace fps
