/*
 * Decides whether a screen point hits a graphic. Raycast tests the rectangle first and then asks
 * the filters on the same object. The rectangle test casts a ray onto the rectangle's plane and
 * compares the hit in local coordinates, so rotated and scaled rectangles work the same way.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace sortie::ui {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}
Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

bool Graphic::Raycast(Vec2 screenPoint, const ScreenCamera* camera) {
    RectTransform* rt = rectTransform();
    if (!rt || !RectangleContainsScreenPoint(*rt, screenPoint, camera)) return false;
    // Index loop: a filter may remove itself while it runs.
    const auto& comps = gameObject().components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        // Disabled behaviours and components awaiting destruction have no say; of the others, a
        // single refusing filter rejects the point.
        if (c->destroyPending() || (c->isBehaviour() && !c->enabled())) continue;
        if (auto* f = dynamic_cast<RaycastFilter*>(c))
            if (!f->IsRaycastLocationValid(screenPoint, camera)) return false;
    }
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                        const ScreenCamera* camera, Vec2& localPoint) {
    if (!mathx::IsFinite(screenPoint.x) || !mathx::IsFinite(screenPoint.y)) return false;
    Vec3 origin, dir;
    if (camera) {
        camera->ScreenRay(screenPoint, origin, dir);
    } else {
        origin = Vec3(screenPoint, -1e5f);  // overlay space: pixels, looking along +Z
        dir = Vec3(0, 0, 1);
    }
    const Transform& t = rect.transform();
    // The rectangle lies in its local XY plane, so its rotated Z axis is the plane's normal.
    const Vec3 normal = t.rotation() * Vec3(0, 0, 1);
    const float denom = glm::dot(dir, normal);
    // The ray runs along the plane and has no single hit point.
    if (std::abs(denom) < 1e-8f) return false;
    // For an unrotated overlay rectangle at z = 0, denom is 1 and dist 1e5, so the hit keeps the
    // point's x and y.
    const float dist = glm::dot(t.position() - origin, normal) / denom;
    if (camera && dist < 0) return false;  // plane behind the camera
    const Vec3 local = t.InverseTransformPoint(origin + dir * dist);
    if (!mathx::IsFinite(local)) return false;
    localPoint = Vec2(local);
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint,
                                  const ScreenCamera* camera) {
    Vec2 p;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, p)) return false;
    const Rect r = rect.rect();
    // Edges count as inside, so a point on the border shared by two rectangles is in both.
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

}  // namespace sortie::ui
