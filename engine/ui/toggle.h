#pragma once
// Toggle: an on/off selectable with a check graphic; ToggleGroup keeps at most one on.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace sortie::ui {

class ToggleGroup;

class Toggle final : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    static constexpr const char* kTypeName = "Toggle";
    bool isOn = true;
    Ref<Graphic> graphic;  // shown while on
    Ref<ToggleGroup> group;
    UiEvent<bool> onValueChanged;

    template <class V>
    void Visit(V& v) {
        Selectable::Visit(v);
        v("isOn", isOn);
        v("graphic", graphic);
        v("group", group);
        v("onValueChanged", onValueChanged);
    }

    void OnEnable() override { ShowGraphic(); }
    // Sets the value; onValueChanged runs when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void ShowGraphic();

private:
    void Set(bool on, bool notify);
};

class ToggleGroup final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ToggleGroup";
    bool allowSwitchOff = false;  // the last toggle on may be switched off
    template <class V>
    void Visit(V& v) {
        v("allowSwitchOff", allowSwitchOff);
    }
    std::vector<Toggle*> Toggles() const;
    // Switches the other toggles of the group off.
    void NotifyToggleOn(Toggle& toggle);
};

}  // namespace sortie::ui
