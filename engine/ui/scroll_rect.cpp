/*
 * Slides a content rectangle under a viewport rectangle and reports where it stands. Drag and
 * wheel input both end in ScrollBy, which filters the axes, moves the content, calls Clamp and
 * raises onValueChanged. Clamp also runs from LateUpdate, so content that was resized or moved
 * elsewhere is pulled back without an event. Measurements are taken in the viewport's local space
 * through ContentBounds, and nothing is cached between calls.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace sortie::ui {

RectTransform* ScrollRect::View() {
    return viewport ? viewport.get() : GetComponent<RectTransform>();
}

// Screen pixels per canvas unit, used to make the content follow the pointer: at scale 1.5 a drag
// of 30 pixels moves it 20 units. A scale that is near zero or not finite counts as 1, so the
// division in OnDrag stays finite.
float ScrollRect::CanvasScale() const {
    const float s = transform().lossyScale().y;
    return std::abs(s) > 1e-6f && mathx::IsFinite(s) ? s : 1.0f;
}

Rect ScrollRect::ContentBounds() {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return {};
    // The box starts inside out, so the first corner sets both ends. Taking corners through world
    // space accounts for scale or rotation between content and viewport.
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec3& w : c->GetWorldCorners()) {
        const Vec2 p = Vec2(v->transform().InverseTransformPoint(w));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Works out one correction per axis and applies both together. For a view from 0 to 100 and
// content 300 high whose top is at 90, fix.y is 10, which closes the gap at the top. Elastic takes
// the same path as Clamped.
void ScrollRect::Clamp() {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v || movementType == MovementType::Unrestricted) return;
    const Rect view = v->rect();
    const Rect b = ContentBounds();
    Vec2 fix(0);
    // Shorter content sticks to the top (left); taller content leaves no gap at either end.
    if (b.height <= view.height)
        fix.y = view.yMax() - b.yMax();
    else if (b.yMax() < view.yMax())
        fix.y = view.yMax() - b.yMax();
    else if (b.yMin() > view.yMin())
        fix.y = view.yMin() - b.yMin();
    if (b.width <= view.width)
        fix.x = view.xMin() - b.xMin();
    else if (b.xMin() > view.xMin())
        fix.x = view.xMin() - b.xMin();
    else if (b.xMax() < view.xMax())
        fix.x = view.xMax() - b.xMax();
    // Ignores rounding noise, so content at rest is not moved again each frame.
    if (std::abs(fix.x) < 1e-4f && std::abs(fix.y) < 1e-4f) return;
    // Viewport units to the units of the content's parent (usually the same).
    Vec3 d = v->transform().TransformVector(Vec3(fix, 0));
    // Content without a parent keeps the world-space vector.
    if (Transform* p = c->transform().parent()) d = p->InverseTransformVector(d);
    if (mathx::IsFinite(d)) c->SetAnchoredPosition(c->anchoredPosition + Vec2(d));
}

void ScrollRect::ScrollBy(Vec2 delta) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    if (!mathx::IsFinite(delta.x) || !mathx::IsFinite(delta.y)) return;
    // Compared again after Clamp, so pushing against an end that gives the whole move back raises
    // no event.
    const Vec2 before = c->anchoredPosition;
    c->SetAnchoredPosition(before + delta);
    Clamp();
    if (c->anchoredPosition != before)
        onValueChanged.Invoke(Vec2(horizontalNormalizedPosition(), verticalNormalizedPosition()));
}

// The share of the hidden height that lies below the view. With the view's bottom at 0, its height
// 100, and content 300 high starting at -50, this is 50 / 200 = 0.25. Content that fits reports 1,
// matching Clamp, which holds it at the top.
float ScrollRect::verticalNormalizedPosition() {
    RectTransform* v = View();
    if (!v || !content) return 0;
    const Rect view = v->rect(), b = ContentBounds();
    const float range = b.height - view.height;
    if (range <= 0) return 1;
    return mathx::Clamp01((view.yMin() - b.yMin()) / range);
}

// Inverse of the getter: in the same example, 0.25 puts the content's bottom at 0 - 0.25 * 200 =
// -50. It raises no onValueChanged, so a listener may call it without re-entering itself.
void ScrollRect::SetVerticalNormalizedPosition(float n) {
    RectTransform* v = View();
    if (!v || !content || !mathx::IsFinite(n)) return;
    const Rect view = v->rect(), b = ContentBounds();
    const float range = b.height - view.height;
    if (range <= 0) return;
    const float target = view.yMin() - mathx::Clamp01(n) * range;  // content bottom
    content->SetAnchoredPosition(content->anchoredPosition + Vec2(0, target - b.yMin()));
}

float ScrollRect::horizontalNormalizedPosition() {
    RectTransform* v = View();
    if (!v || !content) return 0;
    const Rect view = v->rect(), b = ContentBounds();
    const float range = b.width - view.width;
    // Content that fits is held at the left by Clamp, hence 0 here where the vertical getter gives
    // 1.
    if (range <= 0) return 0;
    return mathx::Clamp01((view.xMin() - b.xMin()) / range);
}

void ScrollRect::SetHorizontalNormalizedPosition(float n) {
    RectTransform* v = View();
    if (!v || !content || !mathx::IsFinite(n)) return;
    const Rect view = v->rect(), b = ContentBounds();
    const float range = b.width - view.width;
    if (range <= 0) return;
    const float target = view.xMin() - mathx::Clamp01(n) * range;
    content->SetAnchoredPosition(content->anchoredPosition + Vec2(target - b.xMin(), 0));
}

// Nothing to remember at the start, because OnDrag adds up deltas instead of measuring from a
// start point.
void ScrollRect::OnBeginDrag(PointerEventData&) {}

void ScrollRect::OnDrag(PointerEventData& e) {
    ScrollBy(e.delta / CanvasScale());
}

void ScrollRect::OnScroll(PointerEventData& e) {
    // Wheel up (positive y) shows earlier entries: the content moves down.
    ScrollBy(Vec2(e.scrollDelta.x, -e.scrollDelta.y) * scrollSensitivity);
}

}  // namespace sortie::ui
