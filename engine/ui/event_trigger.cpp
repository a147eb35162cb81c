/*
 * Stores listeners as typed entries and runs the matching ones in list order.
 */
#include "engine/ui/event_trigger.h"

namespace sortie::ui {

size_t EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
    Entry e;
    e.eventID = type;
    e.callback.AddListener(std::move(fn));
    triggers.push_back(std::move(e));
    // Each call appends a new entry, even for a type already present.
    return triggers.size() - 1;
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
    // Index loop: a listener may add entries.
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(e);
}

void EventTrigger::OnSubmit() {
    // Submit has no pointer behind it, so listeners get a default event.
    PointerEventData e;
    Fire(EventTriggerType::Submit, e);
}

void EventTrigger::OnCancel() {
    PointerEventData e;
    Fire(EventTriggerType::Cancel, e);
}

}  // namespace sortie::ui
