/*
 * Turns the camera's pose, lens fields and target size into matrices, and uses them to carry
 * points between world, viewport and screen space. PixelRect is the base of it: the pixel sizes
 * and the default aspect come from it, and the aspect feeds the projection. No result is cached,
 * so a query reflects the pose, fields and target size at the moment of the call. Enabling and
 * disabling keep the camera in the render system's list, which is what Main searches.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace sortie {

float Camera::aspect() const {
    if (aspectOverride_ > 0) return aspectOverride_;
    return float(pixelWidth()) / float(std::max(1, pixelHeight()));
}

// Both edges are rounded and the size is their difference, so viewports sharing an edge neither
// gap nor overlap: two halves of a 101 pixel target split at 51 and get 51 and 50 pixels. The
// minimum of 1 keeps the divisions by w and h finite.
void Camera::PixelRect(int& x, int& y, int& w, int& h) const {
    const int tw = targetTexture ? targetTexture->width() : Screen::width();
    const int th = targetTexture ? targetTexture->height() : Screen::height();
    const float x0 = mathx::Clamp01(rect.x), y0 = mathx::Clamp01(rect.y);
    const float x1 = mathx::Clamp01(rect.x + rect.width), y1 = mathx::Clamp01(rect.y + rect.height);
    x = int(std::lround(x0 * tw));
    y = int(std::lround(y0 * th));
    w = std::max(1, int(std::lround(x1 * tw)) - x);
    h = std::max(1, int(std::lround(y1 * th)) - y);
}

int Camera::pixelWidth() const {
    int x, y, w, h;
    PixelRect(x, y, w, h);
    return w;
}

int Camera::pixelHeight() const {
    int x, y, w, h;
    PixelRect(x, y, w, h);
    return h;
}

Mat4 Camera::projectionMatrix() const {
    // Near stays above zero and far beyond near, whatever the fields hold, so the depth range
    // cannot collapse into a division by zero.
    const float n = std::max(1e-4f, nearClipPlane);
    const float f = std::max(n * 1.001f, farClipPlane);
    if (orthographic) return mathx::OrthoLH(orthographicSize, aspect(), n, f);
    return mathx::PerspectiveLH(mathx::Clamp(fieldOfView, 1e-2f, 179.0f), aspect(), n, f);
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return glm::inverse(mathx::TRS(t.position(), t.rotation(), Vec3(1)));
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1);
    const Vec4 clip = projectionMatrix() * view;
    // Points behind the camera mirror through w; keep the sign of w so x/y stay meaningful.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return Vec3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const {
    const Mat4 invProj = glm::inverse(projectionMatrix());
    // A view-space point on the ray through vp, then scaled to depth z.
    Vec4 v = invProj * Vec4(vp.x * 2 - 1, vp.y * 2 - 1, 0, 1);
    // The divide by w undoes the projection. In perspective the point is then stretched along its
    // ray: at view z 2 and a wanted depth of 10 it is multiplied by 5.
    Vec3 view = Vec3(v) / v.w;
    if (orthographic)
        view.z = vp.z;
    else
        view *= vp.z / view.z;
    return Vec3(glm::inverse(worldToCameraMatrix()) * Vec4(view, 1));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    int x, y, w, h;
    PixelRect(x, y, w, h);
    const Vec3 vp = WorldToViewportPoint(world);
    return Vec3(x + vp.x * w, y + vp.y * h, vp.z);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
    int x, y, w, h;
    PixelRect(x, y, w, h);
    return ViewportToWorldPoint(Vec3((s.x - x) / w, (s.y - y) / h, s.z));
}

Ray Camera::ViewportPointToRay(const Vec3& vp) const {
    const float n = std::max(1e-4f, nearClipPlane);
    Ray r;
    r.origin = ViewportToWorldPoint(Vec3(vp.x, vp.y, n));
    // A second point one metre deeper gives the direction; in orthographic mode both share x and
    // y, so it is the forward axis.
    const Vec3 far = ViewportToWorldPoint(Vec3(vp.x, vp.y, n + 1));
    r.direction = mathx::Normalized(far - r.origin);
    return r;
}

Ray Camera::ScreenPointToRay(const Vec3& s) const {
    int x, y, w, h;
    PixelRect(x, y, w, h);
    return ViewportPointToRay(Vec3((s.x - x) / w, (s.y - y) / h, 0));
}

Camera* Camera::Main(const World& world) {
    // Enabled cameras of active objects are exactly the ones registered with the renderer.
    const auto* rs = world.FindSystem<RenderSystem>();
    if (!rs) return nullptr;
    for (Camera* c : rs->cameras())
        if (c->CompareTag("MainCamera") && c->isActiveAndEnabled()) return c;
    return nullptr;
}

Camera* Camera::main() {
    World* w = World::Current();
    return w ? Main(*w) : nullptr;
}

void Camera::OnEnable() {
    world().System<RenderSystem>().Register(this);
}
void Camera::OnDisable() {
    if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace sortie
