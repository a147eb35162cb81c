/*
 * Turns anchors, pivot, position and size delta into a rectangle and a local position. Setters
 * change the fields, then call Apply, which writes the Transform. Sizes are not cached: rect()
 * climbs through the parents on each call, so a parent's new size shows at once, while a child's
 * position waits for its own Apply.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace sortie::ui {
namespace {
float Finite(float v) {
    return mathx::IsFinite(v) ? v : 0.0f;
}
Vec2 Finite(Vec2 v) {
    return {Finite(v.x), Finite(v.y)};
}
}  // namespace

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::ParentSize() const {
    const RectTransform* p = parentRect();
    return p ? p->rect().size() : Vec2(0);
}

Rect RectTransform::rect() const {
    // A 400 wide parent with anchors 0.25 to 0.75 and a size delta of 20 gives 400 * 0.5 + 20 =
    // 220.
    const Vec2 size = Finite(ParentSize() * (anchorMax - anchorMin) + sizeDelta);
    const Vec2 s{std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
    const Vec2 pv = Finite(pivot);
    return Rect{-pv.x * s.x, -pv.y * s.y, s.x, s.y};
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vec3(r.xMin(), r.yMin(), 0), Vec3(r.xMin(), r.yMax(), 0), Vec3(r.xMax(), r.yMax(), 0),
            Vec3(r.xMax(), r.yMin(), 0)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    for (Vec3& p : c) p = transform().TransformPoint(p);
    return c;
}

void RectTransform::Apply() {
    // A rectangle at the top of a UI tree (a canvas) is placed by its Transform alone.
    const RectTransform* p = parentRect();
    if (!p) return;
    const Rect pr = p->rect();
    // With stretched anchors the reference point lies between them at the pivot's fraction. Adding
    // pr.min() below measures it from the parent's pivot, the origin of the child's local
    // position.
    const Vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    const Vec2 local = Finite(anchoredPosition + pr.min() + pr.size() * anchor);
    Transform& t = transform();
    const Vec3 old = t.localPosition();
    if (old.x != local.x || old.y != local.y) t.SetLocalPosition(Vec3(local, old.z));
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    anchoredPosition = p;
    Apply();
}
void RectTransform::SetSizeDelta(Vec2 s) {
    sizeDelta = s;
    Apply();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
    Apply();
}
void RectTransform::SetPivot(Vec2 p) {
    pivot = p;
    Apply();
}

void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 d = v - offsetMin();
    sizeDelta -= d;
    // The pivot moves by the share of d that keeps offsetMax, and so the opposite corner,
    // unchanged.
    anchoredPosition += d * (Vec2(1) - pivot);
    Apply();
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += d * pivot;
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const float parent = ParentSize()[i];
    sizeDelta[i] = size - parent * (anchorMax[i] - anchorMin[i]);
    Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float a = fromEnd ? 1.0f : 0.0f;
    anchorMin[axis] = a;
    anchorMax[axis] = a;
    sizeDelta[axis] = size;
    // The position locates the pivot, not the edge: from the right with inset 10, size 50 and
    // pivot 0.5 it is -10 - 25 = -35.
    anchoredPosition[axis] =
        fromEnd ? -inset - size * (1 - pivot[axis]) : inset + size * pivot[axis];
    Apply();
}

void RectTransform::SetParentKeepingWorldRect(Transform* parent) {
    // Read before reparenting, because with stretched anchors the size depends on the old parent.
    const Vec2 size = rect().size();
    transform().SetParent(parent, true);
    anchorMin = anchorMax = Vec2(0.5f);
    sizeDelta = size;
    const Vec3 local = transform().localPosition();
    Vec2 center(0);
    if (const RectTransform* p = parentRect()) center = p->rect().center();
    // Local positions start at the parent's pivot but the new anchors sit at its centre: with the
    // centre at 100, local 130 becomes 30.
    anchoredPosition = Vec2(local) - center;
    Apply();
}

void RectTransform::Stretch() {
    anchorMin = Vec2(0);
    anchorMax = Vec2(1);
    sizeDelta = Vec2(0);
    anchoredPosition = Vec2(0);
    Apply();
}

}  // namespace sortie::ui
