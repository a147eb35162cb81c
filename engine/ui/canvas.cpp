/*
 * Resolves which canvas governs a nested one, keeps the UI system's canvas list in step with
 * enabling, disabling and destruction, and turns a screen size into a canvas scale. Ancestor
 * canvases count only while enabled.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace sortie::ui {

bool Canvas::isRootCanvas() const {
    return rootCanvasConst() == this;
}

const Canvas* Canvas::rootCanvasConst() const {
    const Canvas* root = this;
    // The walk goes on to the top instead of stopping at the first hit, so the outermost enabled
    // canvas wins; with none above, the canvas is its own root.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

Canvas* Canvas::rootCanvas() {
    return const_cast<Canvas*>(rootCanvasConst());
}

// A world without a UI system yet lists nothing: the system finds the enabled canvases when it
// is made.
void Canvas::OnEnable() {
    if (auto* ui = world().FindSystem<UiSystem>()) ui->AddCanvas(*this);
}
void Canvas::OnDisable() {
    if (auto* ui = world().FindSystem<UiSystem>()) ui->RemoveCanvas(*this);
}
void Canvas::OnDestroy() {
    OnDisable();
}

float CanvasScaler::ComputeScale(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return (scaleFactor > 0 && mathx::IsFinite(scaleFactor)) ? scaleFactor : 1.0f;
    const Vec2 ref = referenceResolution;
    // The negated test also rejects NaN, which fails every comparison, and keeps zero out of the
    // divisions and logarithms below.
    if (!(ref.x > 0 && ref.y > 0 && screen.x > 0 && screen.y > 0) || !mathx::IsFinite(ref.x) ||
        !mathx::IsFinite(ref.y))
        return 1.0f;
    const float sx = screen.x / ref.x, sy = screen.y / ref.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        default: {
            // Blend in log space so that width and height count alike.
            const float m =
                mathx::IsFinite(matchWidthOrHeight) ? mathx::Clamp01(matchWidthOrHeight) : 0;
            // With sx 2, sy 1 and m 0.5 the logs 1 and 0 blend to 0.5, giving about 1.41 where a
            // plain average gives 1.5.
            return std::exp2(mathx::LerpUnclamped(std::log2(sx), std::log2(sy), m));
        }
    }
}

}  // namespace sortie::ui
