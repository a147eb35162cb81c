/*
 * Turns each handler call into an EventTriggerType and passes it to Fire, which invokes the
 * entries of that type in triggers. Entries come from AddListener or from direct changes to the
 * public list, and both kinds are treated alike.
 */
#pragma once
// EventTrigger: listeners per pointer event type on one object (on-screen hold buttons use
// pointer down and pointer up).
#include <vector>

#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"

namespace sortie::ui {

// The numbers are written out so that a stored eventID keeps its meaning when names are added or
// reordered.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16
};

class EventTrigger final : public Behaviour,
                           public PointerEnterHandler,
                           public PointerExitHandler,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler,
                           public ScrollHandler,
                           public SubmitHandler,
                           public CancelHandler {
public:
    static constexpr const char* kTypeName = "EventTrigger";
    // Ties one type to an event that can hold several listeners. Several entries may share a type.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UiEvent<PointerEventData&> callback;
        template <class V>
        void Visit(V& v) {
            v("eventID", eventID);
            v("callback", callback);
        }
    };
    // List order is call order. An index returned by AddListener holds only while no earlier entry
    // is inserted or removed.
    std::vector<Entry> triggers;

    template <class V>
    void Visit(V& v) {
        v("triggers", triggers);
    }

    // Adds an entry for `type` with one listener; returns the entry's index.
    size_t AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn);

    // The event is passed on by reference, so what one listener changes in it is seen by the next
    // and by the caller.
    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnScroll(PointerEventData& e) override { Fire(EventTriggerType::Scroll, e); }
    void OnSubmit() override;
    void OnCancel() override;

private:
    // Does nothing when no entry has this type.
    void Fire(EventTriggerType type, PointerEventData& e);
};

}  // namespace sortie::ui
