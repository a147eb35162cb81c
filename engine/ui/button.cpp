/*
 * Passes left clicks and submits through one gate, so onClick fires only while active and
 * interactable.
 */
#include "engine/ui/button.h"

namespace sortie::ui {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

}  // namespace sortie::ui
