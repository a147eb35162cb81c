#pragma once
// RectTransform: the rectangle of a UI element, a component beside the object's Transform.
// It places the element inside its parent's rectangle by anchors (fractions of the parent,
// 0..1), a pivot (fraction of its own rectangle) and an anchored position and size delta in
// canvas units, and writes the resulting local position into the Transform; local scale and
// rotation stay the Transform's own. World positions of corners come from the Transform.
#include <array>

#include "engine/core/component.h"
#include "engine/math/mathx.h"

namespace sortie::ui {

// An axis-aligned rectangle: position is its lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < xMax() && p.y < yMax(); }
    bool operator==(const Rect&) const = default;
};

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

class RectTransform final : public Component {
public:
    static constexpr const char* kTypeName = "RectTransform";

    // Fractions of the parent's rectangle; min <= max per axis (equal: a point anchor).
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // Fraction of this rectangle that sits on the anchor reference point (0..1 usually).
    Vec2 pivot{0.5f, 0.5f};
    // Offset of the pivot from the anchor reference point, canvas units.
    Vec2 anchoredPosition{0, 0};
    // Size minus the size the anchors span, canvas units (the size for point anchors).
    Vec2 sizeDelta{100, 100};

    template <class V>
    void Visit(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    void Awake() override { Apply(); }

    // The parent's RectTransform, or null at the top of a UI tree.
    RectTransform* parentRect() const;
    // This rectangle in its own local space (origin at the pivot). Sizes that come out
    // negative or non-finite read as 0.
    Rect rect() const;
    // Corners in world space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vec3, 4> GetWorldCorners() const;
    std::array<Vec3, 4> GetLocalCorners() const;

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1) - pivot); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // Setters that also move the Transform at once.
    void SetAnchoredPosition(Vec2 p);
    void SetSizeDelta(Vec2 s);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 p);
    // Makes the size along `axis` equal `size` with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge: `inset` from that edge, `size` along the axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Fills the parent (anchors 0..1, zero offsets).
    void Stretch();
    // Moves under `parent` keeping the world rectangle: point anchors at the parent's centre,
    // the same size, and the anchored position that keeps the world position.
    void SetParentKeepingWorldRect(Transform* parent);

    // Writes the local position that anchors, pivot and anchored position give into the
    // Transform (keeping its z). The canvas pass calls it top-down every frame, so a parent
    // that changes size moves its children. Without a parent rectangle (a canvas, or an
    // element under a plain object) the Transform alone places it.
    void Apply();

private:
    Vec2 ParentSize() const;
};

}  // namespace sortie::ui
