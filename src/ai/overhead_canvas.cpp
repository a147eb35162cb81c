#include "src/ai/overhead_canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace sortie {

bool OutsideView(const Mat4& viewProjection, const std::array<Vec3, 4>& corners) {
    Vec4 clip[4];
    for (size_t i = 0; i < 4; ++i) clip[i] = viewProjection * Vec4(corners[i], 1);
    // Clip space: a point is inside while -w <= x, y <= w and w > 0. The sides are widened by
    // kMargin, since the camera still moves after the enemies' update in the frame.
    constexpr float kMargin = 1.1f;
    auto allOutside = [&](auto outside) {
        for (const Vec4& c : clip)
            if (!outside(c)) return false;
        return true;
    };
    return allOutside([](const Vec4& c) { return c.w <= 0; }) ||
           allOutside([=](const Vec4& c) { return c.x < -c.w * kMargin; }) ||
           allOutside([=](const Vec4& c) { return c.x > c.w * kMargin; }) ||
           allOutside([=](const Vec4& c) { return c.y < -c.w * kMargin; }) ||
           allOutside([=](const Vec4& c) { return c.y > c.w * kMargin; });
}

void CullOverheadCanvas(GameObject* canvasObject) {
    if (!canvasObject || !canvasObject->activeInHierarchy()) return;
    auto* canvas = canvasObject->GetComponent<ui::Canvas>();
    auto* rect = canvasObject->GetComponent<ui::RectTransform>();
    const Camera* camera = Camera::Main(canvasObject->world());
    if (!canvas || !rect || !camera) return;
    const bool seen = !OutsideView(camera->viewProjectionMatrix(), rect->GetWorldCorners());
    if (canvas->enabled() != seen) canvas->SetEnabled(seen);
}

}  // namespace sortie
