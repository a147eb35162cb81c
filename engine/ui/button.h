#pragma once
// Button: a selectable that invokes onClick when clicked (press and release on it) or
// submitted from the keyboard or gamepad.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace sortie::ui {

class Button final : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    static constexpr const char* kTypeName = "Button";
    UiEvent<> onClick;

    template <class V>
    void Visit(V& v) {
        Selectable::Visit(v);
        v("onClick", onClick);
    }

    // Clicks in code: invokes onClick when active and interactable.
    void Press();
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override { Press(); }
};

}  // namespace sortie::ui
