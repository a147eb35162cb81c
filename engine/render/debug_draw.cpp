#include "engine/render/debug_draw.h"

#include <algorithm>

namespace sortie {

namespace {
std::vector<DebugDraw::Segment>& Store() {
    static std::vector<DebugDraw::Segment> lines;
    return lines;
}
}  // namespace

void DebugDraw::Line(const Vec3& from, const Vec3& to, const Vec4& color, float duration,
                     bool depthTest) {
    // Bounded so that a line drawn every frame with a long duration cannot grow without end.
    if (Store().size() >= 65536) return;
    Store().push_back({from, to, color, std::max(0.0f, duration), depthTest});
}

const std::vector<DebugDraw::Segment>& DebugDraw::lines() {
    return Store();
}

void DebugDraw::EndFrame(float realDelta) {
    auto& s = Store();
    for (auto& l : s) l.remaining -= std::max(realDelta, 1e-6f);
    s.erase(std::remove_if(s.begin(), s.end(), [](const Segment& l) { return l.remaining < 0; }),
            s.end());
}

void DebugDraw::Clear() {
    Store().clear();
}

}  // namespace sortie
