#pragma once
// Debug lines drawn over the scene by every camera (aim rays, nav paths). Lines live for
// `duration` seconds of real time, or one frame when 0. Process-wide, main thread only.
#include <vector>

#include "engine/math/mathx.h"

namespace sortie {

class DebugDraw {
public:
    struct Segment {
        Vec3 from, to;
        Vec4 color;
        float remaining;  // seconds; < 0 once drawn for a one-frame line
        bool depthTest;
    };
    static void Line(const Vec3& from, const Vec3& to, const Vec4& color = Vec4(1),
                     float duration = 0, bool depthTest = true);
    // A line from `origin` along `dir` (its length is the line's).
    static void Ray(const Vec3& origin, const Vec3& dir, const Vec4& color = Vec4(1),
                    float duration = 0, bool depthTest = true) {
        Line(origin, origin + dir, color, duration, depthTest);
    }
    static const std::vector<Segment>& lines();
    // Ages the lines after a frame has been drawn: one-frame lines go, timed ones count down.
    static void EndFrame(float realDelta);
    static void Clear();
};

}  // namespace sortie
