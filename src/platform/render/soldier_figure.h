#pragma once

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/render/render_scene.h"

namespace fps {

/// Where a soldier is in its movements, each from what the soldier really does.
struct FigureMotion {
    float stride = 0;  ///< radians through the walk cycle: a full turn is two steps
    float gait = 0;    ///< 0 standing, 1 walking, 2 running (in between while it changes)
    float aim = 0;     ///< 0 gun lowered, 1 at the shoulder
    float recoil = 0;  ///< 1 at a shot, down to 0 as the kick passes
    float flinch = 0;  ///< 1 when struck, down to 0
    float fall = 0;    ///< 0 upright, 1 lying on its back
};

/// A soldier's colours: the uniform tells the side it is on.
struct FigureLook {
    Color uniform;
    Color gear;  ///< helmet and vest: the uniform darkened
};

FigureLook LookOf(Color uniform);

/// Blocks a soldier figure is built of: every instance goes into one batch per body-part
/// mesh (a box, a sphere), so any number of figures costs the same few draw calls.
inline constexpr int kFigureParts = 18;

/// Adds a soldier standing at `base` (between its feet) facing `heading`, `height` metres
/// tall, in the pose `motion` gives it, with its gun in both hands and a shadow at its feet.
void AddSoldierFigure(RenderScene& out, Vec3 base, Quat heading, float height,
                      const FigureLook& look, const FigureMotion& motion);

}  // namespace fps
