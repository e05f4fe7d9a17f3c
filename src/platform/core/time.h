#pragma once

#include <cstdint>

namespace fps {

/// The clocks of the frame loop. Game time runs at the time scale; real time does not.
struct Time {
    double time = 0;                  ///< game seconds since the world started
    float deltaTime = 0;              ///< game seconds of this frame (real frame × time scale)
    float unscaledDeltaTime = 0;      ///< real seconds of this frame
    double realtimeSinceStartup = 0;  ///< real seconds since the world started
    float smoothDeltaTime = 0;        ///< running smoothing of deltaTime; 0 at time scale 0
    float timeScale = 1;              ///< [Limit: >= 0] 1 normal speed, 0 frozen
    double sceneLoadTime = 0;         ///< game time at which the active scene finished loading
    std::uint64_t frameCount = 0;

    double timeSinceLevelLoad() const { return time - sceneLoadTime; }
};

}  // namespace fps
