/*
 * Sizes and places a tree of rectangles from the top down. RunLayout applies a rectangle, lets its
 * fitters resize it and its group place the children, then repeats this for each active child, so
 * a child starts from what its parent gave it. Size requests run the other way: the three Get
 * functions answer from a LayoutElement, then a nested group, then the graphics. Axis 0 is
 * horizontal and 1 vertical, and a disabled layout component counts as absent.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace sortie::ui {
namespace {

bool Usable(const Behaviour* b) {
    return b && b->enabled();
}

LayoutElement* ElementOf(RectTransform& rt) {
    auto* e = rt.GetComponent<LayoutElement>();
    return Usable(e) ? e : nullptr;
}

LayoutGroup* GroupOf(RectTransform& rt) {
    auto* g = rt.GetComponent<LayoutGroup>();
    return Usable(g) ? g : nullptr;
}

float Finite(float v) {
    return mathx::IsFinite(v) ? v : 0.0f;
}

// kind: 0 min, 1 preferred, 2 flexible.
float LayoutSize(RectTransform& rt, int axis, int kind) {
    if (LayoutElement* e = ElementOf(rt)) {
        const float mins[2] = {e->minWidth, e->minHeight};
        const float prefs[2] = {e->preferredWidth, e->preferredHeight};
        const float flexs[2] = {e->flexibleWidth, e->flexibleHeight};
        const float v = kind == 0 ? mins[axis] : kind == 1 ? prefs[axis] : flexs[axis];
        // A negative value means unset and falls through to the group or the graphics. A preferred
        // size is lifted to the minimum: preferred 50 with minimum 80 gives 80.
        if (v >= 0) {
            if (kind == 1) return std::max(v, std::max(mins[axis], 0.0f));
            return v;
        }
    }
    if (LayoutGroup* g = GroupOf(rt)) {
        const float v = kind == 0   ? g->MinSize(axis)
                        : kind == 1 ? g->PreferredSize(axis)
                                    : g->FlexibleSize(axis);
        // A group answers for its object, so graphics beside it do not count.
        return Finite(v);
    }
    if (kind != 1) return 0;
    float best = 0;
    for (Graphic* gr : rt.gameObject().GetComponents<Graphic>())
        if (gr->enabled()) best = std::max(best, Finite(gr->preferredSize()[axis]));
    if (LayoutElement* e = ElementOf(rt))
        best = std::max(best, axis == 0 ? e->minWidth : e->minHeight);
    return best;
}

}  // namespace

float GetMinSize(RectTransform& rt, int axis) {
    return std::max(LayoutSize(rt, axis, 0), 0.0f);
}
float GetPreferredSize(RectTransform& rt, int axis) {
    // Preferred is never below minimum, which the std::clamp in SetLayout relies on.
    return std::max(LayoutSize(rt, axis, 1), GetMinSize(rt, axis));
}
float GetFlexibleSize(RectTransform& rt, int axis) {
    return std::max(LayoutSize(rt, axis, 2), 0.0f);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform().children()) {
        if (!t->gameObject().activeSelf()) continue;
        auto* rt = t->gameObject().GetComponent<RectTransform>();
        if (!rt) continue;
        if (LayoutElement* e = ElementOf(*rt); e && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Alignment is a three by three grid counted from the top-left: value 5 gives 5 % 3 = 2, so
    // 1.0 (right), and 5 / 3 = 1, so 0.5 (middle).
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : 1.0f - (a / 3) * 0.5f;  // 1 = top on the vertical axis
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, float& min,
                                                 float& pref, float& flex) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (control) {
        min = GetMinSize(child, axis);
        pref = GetPreferredSize(child, axis);
        flex = GetFlexibleSize(child, axis);
    } else {
        min = pref = child.sizeDelta[axis];  // children with point anchors keep their size
        flex = 0;
    }
    if (expand) flex = std::max(flex, 1.0f);
}

float HorizontalOrVerticalLayoutGroup::Total(int axis, int kind) {
    const auto children = LayoutChildren();
    // True on the axis the children are stacked along. Sizes add up there, while across it the
    // largest child decides. Children of 30 and 50 with spacing 10 and padding 5 + 5 need 30 + 50
    // + 10 + 10 = 100 along and 50 + 10 = 60 across.
    const bool along = (axis == 1) == vertical_;
    float total = 0;
    for (RectTransform* c : children) {
        float mn, pf, fx;
        ChildSizes(*c, axis, mn, pf, fx);
        const float v = kind == 0 ? mn : kind == 1 ? pf : fx;
        total = along ? total + v : std::max(total, v);
    }
    // Flexible sizes are shares, not lengths, so spacing and padding do not apply.
    if (kind == 2) return total;
    if (along && !children.empty()) total += spacing * (children.size() - 1);
    return total + (axis == 0 ? padding.horizontal() : padding.vertical());
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    auto children = LayoutChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    const Rect r = self->rect();
    for (int axis = 0; axis < 2; ++axis) {
        const bool along = (axis == 1) == vertical_;
        const bool control = axis == 0 ? childControlWidth : childControlHeight;
        const float inner =
            (axis == 0 ? r.width - padding.horizontal() : r.height - padding.vertical());
        // Offsets are measured from the left edge (axis 0) or the top edge (axis 1).
        const float startPad = axis == 0 ? padding.left : padding.top;
        // Vertical offsets grow downwards while AlignmentOnAxis gives 1 for the top, so the value
        // is flipped.
        const float align = axis == 0 ? AlignmentOnAxis(0) : 1.0f - AlignmentOnAxis(1);
        std::vector<float> sizes(children.size());
        if (!along) {
            for (size_t i = 0; i < children.size(); ++i) {
                float mn, pf, fx;
                ChildSizes(*children[i], axis, mn, pf, fx);
                // Across the stacking axis each child is sized alone: with 100 available, minimum
                // 20 and preferred 60 it gets 60, or the full 100 when flexible; with 10 available
                // it keeps its 20.
                const float size = std::clamp(inner, mn, fx > 0 ? std::max(inner, mn) : pf);
                const float pos = startPad + (inner - size) * align;
                const Edge edge = axis == 0 ? Edge::Left : Edge::Top;
                children[i]->SetInsetAndSizeFromParentEdge(
                    edge, Finite(pos), control ? size : children[i]->sizeDelta[axis]);
            }
            continue;
        }
        float totalMin = 0, totalPref = 0, totalFlex = 0;
        std::vector<float> mins(children.size()), prefs(children.size()), flexs(children.size());
        for (size_t i = 0; i < children.size(); ++i) {
            ChildSizes(*children[i], axis, mins[i], prefs[i], flexs[i]);
            totalMin += mins[i];
            totalPref += prefs[i];
            totalFlex += flexs[i];
        }
        const float gaps = children.empty() ? 0 : spacing * (children.size() - 1);
        const float avail = inner - gaps;
        float used = 0;
        for (size_t i = 0; i < children.size(); ++i) {
            float s = prefs[i];
            // Too little room: all children shrink by the same fraction between preferred and
            // minimum. Minimums 20 and 40, preferred 60 and 80, and 100 available give t = (100 -
            // 60) / 80 = 0.5, so sizes 40 and 60. Below the minimum total t stays 0 and the
            // children overflow.
            if (avail < totalPref) {
                const float span = totalPref - totalMin;
                const float t = span > 0 ? mathx::Clamp01((avail - totalMin) / span) : 0;
                s = mathx::LerpUnclamped(mins[i], prefs[i], t);
            } else if (totalFlex > 0) {
                // Spare room is split by flexible share: preferred 50 and 50, shares 1 and 3, and
                // 180 available leave 80 to split, giving 70 and 110.
                s = prefs[i] + (avail - totalPref) * flexs[i] / totalFlex;
            }
            sizes[i] = control ? s : children[i]->sizeDelta[axis];
            used += sizes[i];
        }
        // Only leftover room is aligned; when the children overflow they start at the padding.
        float pos = startPad + std::max(avail - used, 0.0f) * align;
        for (size_t i = 0; i < children.size(); ++i) {
            const Edge edge = axis == 0 ? Edge::Left : Edge::Top;
            children[i]->SetInsetAndSizeFromParentEdge(edge, Finite(pos), Finite(sizes[i]));
            pos += sizes[i] + spacing;
        }
    }
}

glm::ivec2 GridLayoutGroup::GridShape(int count) const {
    if (count <= 0) return {0, 0};
    const int fixed = std::max(constraintCount, 1);
    int cols = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        cols = fixed;
    } else if (constraint == GridConstraint::FixedRowCount) {
        // Rounds up so that no cell is left over: 7 cells in 2 rows need (7 + 1) / 2 = 4 columns.
        cols = (count + fixed - 1) / fixed;
    } else if (auto* self = GetComponent<RectTransform>()) {
        const float step = cellSize.x + spacing.x;
        // n columns have only n - 1 gaps, so one spacing is added before dividing: 340 wide with
        // cells of 100 and spacing 20 gives 360 / 120 = 3. The 1e-3 below keeps a quotient just
        // under a whole number from losing a column.
        const float width = self->rect().width - padding.horizontal() + spacing.x;
        cols = step > 0 && mathx::IsFinite(width)
                   ? std::max(1, static_cast<int>(width / step + 1e-3f))
                   : 1;
    }
    cols = std::min(cols, count);
    const int rows = (count + cols - 1) / cols;
    return {cols, rows};
}

float GridLayoutGroup::PreferredSize(int axis) {
    // Without a fixed row or column count the shape comes from the current width, so the answer
    // changes with it.
    const glm::ivec2 shape = GridShape(static_cast<int>(LayoutChildren().size()));
    const int n = shape[axis];
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    return pad + (n > 0 ? n * cellSize[axis] + (n - 1) * spacing[axis] : 0);
}

void GridLayoutGroup::SetLayout() {
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    const auto children = LayoutChildren();
    const glm::ivec2 shape = GridShape(static_cast<int>(children.size()));
    if (shape.x == 0) return;
    const Rect r = self->rect();
    const Vec2 used{shape.x * cellSize.x + (shape.x - 1) * spacing.x,
                    shape.y * cellSize.y + (shape.y - 1) * spacing.y};
    const float x0 = padding.left + (r.width - padding.horizontal() - used.x) * AlignmentOnAxis(0);
    const float y0 =
        padding.top + (r.height - padding.vertical() - used.y) * (1.0f - AlignmentOnAxis(1));
    for (size_t i = 0; i < children.size(); ++i) {
        const int col = static_cast<int>(i) % shape.x, row = static_cast<int>(i) / shape.x;
        children[i]->SetInsetAndSizeFromParentEdge(
            Edge::Left, Finite(x0 + col * (cellSize.x + spacing.x)), cellSize.x);
        children[i]->SetInsetAndSizeFromParentEdge(
            Edge::Top, Finite(y0 + row * (cellSize.y + spacing.y)), cellSize.y);
    }
}

void ContentSizeFitter::SetLayout() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const FitMode fits[2] = {horizontalFit, verticalFit};
    // Width is set before height is asked for, since a grid's row count can depend on its width.
    for (int axis = 0; axis < 2; ++axis) {
        if (fits[axis] == FitMode::Unconstrained) continue;
        const float size =
            fits[axis] == FitMode::MinSize ? GetMinSize(*rt, axis) : GetPreferredSize(*rt, axis);
        rt->SetSizeWithCurrentAnchors(axis == 0 ? Axis::Horizontal : Axis::Vertical, size);
    }
}

void AspectRatioFitter::SetLayout() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt || aspectMode == AspectMode::None) return;
    const float ratio = (aspectRatio > 0 && mathx::IsFinite(aspectRatio)) ? aspectRatio : 1.0f;
    const Rect r = rt->rect();
    switch (aspectMode) {
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(Axis::Vertical, r.width / ratio);
            break;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(Axis::Horizontal, r.height * ratio);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            RectTransform* p = rt->parentRect();
            if (!p) break;
            const Vec2 ps = p->rect().size();
            // Starts from the parent's full width and switches to its full height when that
            // overshoots (FitInParent) or falls short (EnvelopeParent). In a 300 by 100 parent
            // with ratio 2 the first try is 300 by 150: fitting gives 200 by 100, enveloping keeps
            // 300 by 150.
            Vec2 size{ps.x, ps.x / ratio};
            const bool fitHeight =
                aspectMode == AspectMode::FitInParent ? size.y > ps.y : size.y < ps.y;
            if (fitHeight) size = {ps.y * ratio, ps.y};
            // Overwrites the anchors and position with the parent's centre, so sizeDelta is the
            // full size.
            rt->anchorMin = rt->anchorMax = Vec2(0.5f);
            rt->anchoredPosition = Vec2(0);
            rt->sizeDelta = size;
            rt->Apply();
            break;
        }
        default:
            break;
    }
}

void RunLayout(RectTransform& rt) {
    rt.Apply();
    // The order matters: the aspect fitter reads the size the content fitter left, and the group
    // places children in the final rectangle.
    if (auto* f = rt.GetComponent<ContentSizeFitter>(); Usable(f)) f->SetLayout();
    if (auto* f = rt.GetComponent<AspectRatioFitter>(); Usable(f)) f->SetLayout();
    if (LayoutGroup* g = GroupOf(rt)) g->SetLayout();
    for (Transform* t : rt.transform().children()) {
        if (!t->gameObject().activeSelf()) continue;
        if (auto* child = t->gameObject().GetComponent<RectTransform>()) RunLayout(*child);
    }
}

}  // namespace sortie::ui
