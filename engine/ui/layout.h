#pragma once
// Automatic layout: LayoutElement (a child's min, preferred and flexible sizes), horizontal,
// vertical and grid layout groups (a parent places its children), ContentSizeFitter (an
// element takes its preferred size) and AspectRatioFitter. The canvas pass runs layout
// top-down every frame (RunLayout) before drawing and hit testing.
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"

namespace sortie::ui {

// Sizes below 0 mean "not set" (the element's graphic or group decides).
class LayoutElement final : public Behaviour {
public:
    static constexpr const char* kTypeName = "LayoutElement";
    bool ignoreLayout = false;  // layout groups skip this child
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;  // share of extra space, >= 0 when set

    template <class V>
    void Visit(V& v) {
        v("ignoreLayout", ignoreLayout);
        v("minWidth", minWidth);
        v("minHeight", minHeight);
        v("preferredWidth", preferredWidth);
        v("preferredHeight", preferredHeight);
        v("flexibleWidth", flexibleWidth);
        v("flexibleHeight", flexibleHeight);
    }
};

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;  // canvas units
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    template <class V>
    void Visit(V& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the active, non-ignored children inside this element's rectangle.
    virtual void SetLayout() = 0;
    // Sizes this group asks for along an axis (0 horizontal, 1 vertical).
    virtual float MinSize(int axis) = 0;
    virtual float PreferredSize(int axis) = 0;
    virtual float FlexibleSize(int axis) { return 0; }

    std::vector<RectTransform*> LayoutChildren() const;

protected:
    template <class V>
    void VisitBase(V& v) {
        v("padding", padding);
        v("childAlignment", childAlignment);
    }
    // Fraction (0, 0.5, 1) of the leftover space placed before the children on an axis.
    float AlignmentOnAxis(int axis) const;
};

// Children in a row (Horizontal) or a column (Vertical).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;                                         // canvas units between children
    bool childControlWidth = true, childControlHeight = true;  // the group sets child sizes
    bool childForceExpandWidth = true, childForceExpandHeight = true;  // children share space
    bool reverseArrangement = false;

    void SetLayout() override;
    float MinSize(int axis) override { return Total(axis, 0); }
    float PreferredSize(int axis) override { return Total(axis, 1); }
    float FlexibleSize(int axis) override { return Total(axis, 2); }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    template <class V>
    void VisitCommon(V& v) {
        VisitBase(v);
        v("spacing", spacing);
        v("childControlWidth", childControlWidth);
        v("childControlHeight", childControlHeight);
        v("childForceExpandWidth", childForceExpandWidth);
        v("childForceExpandHeight", childForceExpandHeight);
        v("reverseArrangement", reverseArrangement);
    }

private:
    // kind: 0 min, 1 preferred, 2 flexible.
    float Total(int axis, int kind);
    void ChildSizes(RectTransform& child, int axis, float& min, float& pref, float& flex) const;
    bool vertical_;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    static constexpr const char* kTypeName = "HorizontalLayoutGroup";
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    template <class V>
    void Visit(V& v) {
        VisitCommon(v);
    }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    static constexpr const char* kTypeName = "VerticalLayoutGroup";
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    template <class V>
    void Visit(V& v) {
        VisitCommon(v);
    }
};

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

// Children in cells of one size, filled left to right, then top to bottom.
class GridLayoutGroup final : public LayoutGroup {
public:
    static constexpr const char* kTypeName = "GridLayoutGroup";
    Vec2 cellSize{100, 100};  // canvas units, > 0
    Vec2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;  // columns or rows for the fixed constraints, >= 1

    template <class V>
    void Visit(V& v) {
        VisitBase(v);
        v("cellSize", cellSize);
        v("spacing", spacing);
        v("constraint", constraint);
        v("constraintCount", constraintCount);
    }

    void SetLayout() override;
    float MinSize(int axis) override { return PreferredSize(axis); }
    float PreferredSize(int axis) override;
    // Columns and rows for `count` children in this group's current width or height.
    glm::ivec2 GridShape(int count) const;
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class ContentSizeFitter final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ContentSizeFitter";
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    template <class V>
    void Visit(V& v) {
        v("horizontalFit", horizontalFit);
        v("verticalFit", verticalFit);
    }
    void SetLayout();
};

enum class AspectMode {
    None = 0,
    WidthControlsHeight,
    HeightControlsWidth,
    FitInParent,
    EnvelopeParent
};

class AspectRatioFitter final : public Behaviour {
public:
    static constexpr const char* kTypeName = "AspectRatioFitter";
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;  // width / height, > 0
    template <class V>
    void Visit(V& v) {
        v("aspectMode", aspectMode);
        v("aspectRatio", aspectRatio);
    }
    void SetLayout();
};

// Layout sizes of an element along an axis (0 horizontal, 1 vertical): a LayoutElement's
// set values win, then a layout group's, then its graphics' natural size.
float GetMinSize(RectTransform& rt, int axis);
float GetPreferredSize(RectTransform& rt, int axis);
float GetFlexibleSize(RectTransform& rt, int axis);

// Applies rectangles, fitters and groups from `root` down (active objects only).
void RunLayout(RectTransform& root);

}  // namespace sortie::ui
