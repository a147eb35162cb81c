#pragma once
// ScrollRect: moves its content inside a viewport by dragging or the scroll wheel, clamped so
// the content covers the viewport (a vertical list of entries, a player list).
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace sortie::ui {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };  // Elastic clamps

class ScrollRect final : public Behaviour, public DragHandler, public ScrollHandler {
public:
    static constexpr const char* kTypeName = "ScrollRect";
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null uses this element's rectangle
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float scrollSensitivity = 20;  // canvas units per wheel step
    UiEvent<Vec2> onValueChanged;  // normalized position

    template <class V>
    void Visit(V& v) {
        v("content", content);
        v("viewport", viewport);
        v("horizontal", horizontal);
        v("vertical", vertical);
        v("movementType", movementType);
        v("scrollSensitivity", scrollSensitivity);
        v("onValueChanged", onValueChanged);
    }

    // 0 at the bottom, 1 at the top (vertical); 0 left, 1 right (horizontal).
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v);

    // Moves the content by a delta in canvas units, then clamps.
    void ScrollBy(Vec2 delta);
    void LateUpdate() override { Clamp(); }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    RectTransform* View();
    // Content bounds in the viewport's local space.
    Rect ContentBounds();
    void Clamp();
    float CanvasScale() const;
};

}  // namespace sortie::ui
