#pragma once

#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"

namespace fps {

/// Lines and spheres in world space that a subsystem asks to be drawn for one frame, over the
/// scene (the AI's sight lines, paths and hearing ranges).
struct DebugDrawList {
    struct Line {
        Vec3 from{0.0f}, to{0.0f};
        Color color;
    };
    struct Sphere {
        Vec3 centre{0.0f};
        float radius = 0;  ///< metres
        Color color;
    };
    std::vector<Line> lines;
    std::vector<Sphere> spheres;

    void AddLine(Vec3 from, Vec3 to, Color color) { lines.push_back({from, to, color}); }
    void AddSphere(Vec3 centre, float radius, Color color) {
        spheres.push_back({centre, radius, color});
    }
    void Clear() {
        lines.clear();
        spheres.clear();
    }
};

/// A component that has something to show in the debug drawing (the window's F4): every
/// active one is asked each frame while the drawing is on.
class DebugDrawSource {
public:
    virtual ~DebugDrawSource() = default;
    virtual void DrawDebug(DebugDrawList& out) const = 0;
};

}  // namespace fps
