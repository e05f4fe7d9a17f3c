#pragma once

#include "platform/core/math.h"

namespace fps {

/// Where the last shot of a gun went, for the tracer and the impact mark a window draws.
struct ShotTrace {
    Vec3 from{0.0f};          ///< where the shot's ray started (the player's eye, an NPC's gun)
    Vec3 to{0.0f};            ///< what it struck, or the end of its range
    Vec3 normal{0, 1, 0};     ///< the struck surface's normal
    double time = -1;         ///< game seconds when it was fired; negative: never fired
    bool struck = false;      ///< it met something
    bool struckBody = false;  ///< what it met was an NPC's or the player's body (no mark)
};

/// Anything that fires shots a window should show: the player's weapons, and NPC guns.
class ShotSource {
public:
    virtual ~ShotSource() = default;
    virtual const ShotTrace& LastShot() const = 0;
    /// Melee swings make no tracer, flash or mark.
    virtual bool IsGun() const = 0;
};

}  // namespace fps
