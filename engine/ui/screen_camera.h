#pragma once
// ScreenCamera: what the UI needs of a camera to draw and hit-test world-space canvases:
// its view-projection matrix and the viewport in pixels (origin bottom-left). Overlay canvases
// need no camera (null).
#include <optional>

#include "engine/math/mathx.h"

namespace sortie::ui {

struct ScreenCamera {
    Mat4 viewProjection{1};
    Vec2 viewport{1280, 720};  // pixels, > 0

    // A camera at `position` looking along its rotation's +Z (left-handed perspective).
    static ScreenCamera Perspective(const Vec3& position, const Quat& rotation, float fovYDegrees,
                                    Vec2 viewport, float zNear = 0.1f, float zFar = 1000.0f);
    // World point to screen pixels; empty behind the camera.
    std::optional<Vec3> WorldToScreen(const Vec3& world) const;
    // The ray through a screen pixel: origin on the near plane and unit direction.
    void ScreenRay(Vec2 screen, Vec3& origin, Vec3& direction) const;
};

}  // namespace sortie::ui
