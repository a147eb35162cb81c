#pragma once
// Graphic: the base of everything a canvas draws (Image, RawImage, Text). A graphic has a
// colour, a raycast-target flag, and builds its mesh in its rectangle's local units.
// Hit-test filters (RaycastFilter, e.g. RaycastMask) on the same object can refuse a hit.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/overlay.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_camera.h"
#include "engine/ui/ui_mesh.h"

namespace sortie::ui {

class Canvas;

// A component that decides whether a pointer at `screenPoint` hits the graphic on its object.
// `camera` is null for overlay canvases.
class RaycastFilter {
public:
    virtual ~RaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vec2 screenPoint, const ScreenCamera* camera) = 0;
};

struct MeshContext {
    float pixelsPerUnit = 1;  // screen pixels per local unit (crisp text)
};

class Graphic : public Behaviour {
public:
    Vec4 color{1, 1, 1, 1};     // straight RGBA 0..1
    bool raycastTarget = true;  // takes pointer hits

    template <class V>
    void Visit(V& v) {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // The colour a selectable's transition multiplies in (not saved).
    Vec4 tint{1, 1, 1, 1};
    void SetTint(Vec4 t) { tint = t; }

    // Builds the mesh in local units; colour includes tint (group alpha is applied later).
    virtual void PopulateMesh(UiMesh& mesh, const MeshContext& ctx) = 0;
    // The image the mesh samples; null draws plain colour.
    virtual std::shared_ptr<const Image2D> mainImage() const { return nullptr; }
    virtual uint32_t renderTextureId() const { return 0; }
    // The natural size for layout (sprite or text size); zero when it has none.
    virtual Vec2 preferredSize() const { return {0, 0}; }

    // True when `screenPoint` lies in the rectangle and every filter on the object agrees.
    virtual bool Raycast(Vec2 screenPoint, const ScreenCamera* camera);

protected:
    Vec4 DrawColor() const { return color * tint; }
};

// Screen point to a point in `rect`'s local plane (units, origin at its pivot). `camera` is
// null for overlay canvases. False when the ray misses the plane or input is not finite.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                        const ScreenCamera* camera, Vec2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint,
                                  const ScreenCamera* camera);

}  // namespace sortie::ui
