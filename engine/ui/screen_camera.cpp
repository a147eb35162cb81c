/*
 * Converts between world positions and viewport pixels through one combined view-projection
 * matrix. Perspective builds that matrix, WorldToScreen applies it and ScreenRay inverts it. The
 * last two use the same pixel mapping, with y growing upwards, so a change to one must be mirrored
 * in the other.
 */
#include "engine/ui/screen_camera.h"

namespace sortie::ui {

ScreenCamera ScreenCamera::Perspective(const Vec3& position, const Quat& rotation,
                                       float fovYDegrees, Vec2 viewport, float zNear, float zFar) {
    ScreenCamera c;
    c.viewport = viewport;
    const float aspect = viewport.y > 0 ? viewport.x / viewport.y : 1.0f;
    // The view matrix is the inverse of the camera's placement in the world.
    const Mat4 view = glm::inverse(mathx::TRS(position, rotation, Vec3(1)));
    c.viewProjection = mathx::PerspectiveLH(fovYDegrees, aspect, zNear, zFar) * view;
    return c;
}

std::optional<Vec3> ScreenCamera::WorldToScreen(const Vec3& world) const {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1);
    // Must come before the divide: w is zero on the camera's plane and negative behind it.
    if (clip.w <= 1e-6f) return std::nullopt;
    const Vec3 ndc = Vec3(clip) / clip.w;
    // The third component is clip.w, not normalized depth. With a width of 1280, ndc.x 0.5 gives
    // pixel 960.
    return Vec3((ndc.x * 0.5f + 0.5f) * viewport.x, (ndc.y * 0.5f + 0.5f) * viewport.y, clip.w);
}

void ScreenCamera::ScreenRay(Vec2 screen, Vec3& origin, Vec3& direction) const {
    const Mat4 inv = glm::inverse(viewProjection);
    const float nx = viewport.x > 0 ? screen.x / viewport.x * 2 - 1 : 0;
    const float ny = viewport.y > 0 ? screen.y / viewport.y * 2 - 1 : 0;
    // Depth range of the projection is unknown here (0..1 or -1..1): both points lie on the
    // same ray, which is all that matters.
    glm::vec4 a = inv * glm::vec4(nx, ny, 0.0f, 1);
    glm::vec4 b = inv * glm::vec4(nx, ny, 1.0f, 1);
    a /= a.w;
    b /= b.w;
    origin = Vec3(a);
    direction = glm::normalize(Vec3(b) - Vec3(a));
}

}  // namespace sortie::ui
