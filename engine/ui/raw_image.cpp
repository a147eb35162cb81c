#include "engine/ui/raw_image.h"

namespace sortie::ui {

void RawImage::PopulateMesh(UiMesh& mesh, const MeshContext&) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    if (!(r.width > 0 && r.height > 0)) return;
    // uvRect counts v up from the bottom; the overlay's v runs down from the top.
    const Vec2 uvTopLeft{uvRect.x, 1.0f - (uvRect.y + uvRect.w)};
    const Vec2 uvBottomRight{uvRect.x + uvRect.z, 1.0f - uvRect.y};
    mesh.AddQuad(r.min(), r.max(), uvTopLeft, uvBottomRight, DrawColor());
}

}  // namespace sortie::ui
