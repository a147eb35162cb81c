/*
 * Pure functions of their arguments: the caller keeps the eased offsets and passes the last result
 * back as `current`.
 */
#include "src/camera/crosshair_rules.h"

#include <cmath>

namespace sortie::camera {

using CharacterHelper::CameraType;

bool ViewWantsCrosshair(const CrosshairViewState& s) {
    if (s.pickUp || !s.armedEntry) return false;
    switch (s.view) {
        case CameraType::ThirdPerson: return s.aiming && !s.occluded;
        case CameraType::FirstPerson: return !s.aiming && !s.sprintMoving;
        case CameraType::TopDown: return !s.cursorAims;
    }
    return false;
}

float CrosshairSpread(bool attacking, float horizontal, float vertical) {
    constexpr float kMoving = 0.3f;
    if (attacking) return 1.5f;
    if (std::fabs(horizontal) > kMoving || std::fabs(vertical) > kMoving) return 2;
    return 1;
}

Vec2 EaseCrosshairPart(Vec2 current, Vec2 configured, float spread, float dt) {
    // An offset of 20 with spread 1.5 aims for 30; at dt 0.02 the step is 0.1, so a part at 20
    // moves to 21. A spread of 1.05 counts as 1.
    const float factor = std::fabs(spread - 1) <= 0.1f ? 1 : spread;
    const Vec2 target = configured * factor;
    const float t = dt * 5;
    return {mathx::Lerp(current.x, target.x, t), mathx::Lerp(current.y, target.y, t)};
}

}  // namespace sortie::camera
