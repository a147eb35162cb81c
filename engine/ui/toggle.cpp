/*
 * Switches toggles on and off and keeps groups consistent. Clicks, submits and both setters end in
 * Set, which updates the graphic, then the group, then the listeners. A group stores no members;
 * it searches the world for toggles that refer to it.
 */
#include "engine/ui/toggle.h"

#include "engine/core/world.h"

namespace sortie::ui {

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetTint(Vec4(1, 1, 1, isOn ? 1.0f : 0.0f));
}

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* grp = group.get();
    // In a group that does not allow it, the toggle that is on cannot switch itself off.
    if (!on && isOn && grp && !grp->allowSwitchOff) {
        // With A and B on, A may go off; with A alone, the call returns before any change or
        // event.
        int others = 0;
        for (Toggle* t : grp->Toggles()) others += (t != this && t->isOn) ? 1 : 0;
        if (others == 0) return;
    }
    if (isOn == on) return;
    // Stored before the group is told, so listeners of toggles switched off there already see this
    // one on.
    isOn = on;
    ShowGraphic();
    if (on && grp) grp->NotifyToggleOn(*this);
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::OnSubmit() {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : world().FindObjectsOfType<Toggle>())
        if (t->group.get() == this) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
    for (Toggle* t : Toggles())
        if (t != &on && t->isOn) {
            t->isOn = false;
            t->ShowGraphic();
            t->onValueChanged.Invoke(false);
        }
}

}  // namespace sortie::ui
