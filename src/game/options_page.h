#pragma once
// OptionsPage: the rows of the options page that edit the player's options (player_options.h):
// master volume and look sensitivity with - and + buttons and their value, inverted look as
// an on/off button, the control scheme with previous and next buttons, and, where the page
// owns them, the graphics quality buttons (the pause menu's belong to the game manager). Each
// change is kept in the preference store and in force at once; the values shown are read
// again every time the page is shown.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/game/player_options.h"

namespace sortie {

class OptionsPage final : public Behaviour {
public:
    static constexpr const char* kTypeName = "OptionsPage";

    struct QualityButton {
        Ref<ui::Button> Button;
        int QualityIndex = 0;  // a level of project.json's "qualityLevels"
        template <class V>
        void Visit(V& v) {
            v("Button", Button);
            v("QualityIndex", QualityIndex);
        }
    };

    Ref<ui::Button> VolumeDown, VolumeUp;
    Ref<ui::Text> VolumeValue;  // "80%"
    Ref<ui::Button> SensitivityDown, SensitivityUp;
    Ref<ui::Text> SensitivityValue;  // "1.0x"
    Ref<ui::Button> InvertLook;
    Ref<ui::Text> InvertLookValue;  // "On" or "Off"
    Ref<ui::Button> SchemePrevious, SchemeNext;
    Ref<ui::Text> SchemeValue;  // ControlSchemeName
    std::vector<QualityButton> QualityButtons;  // empty where another component owns quality
    Ref<ui::Button> Close;  // hides Page (the main menu's back button)
    Ref<GameObject> Page;   // the page Close hides; this object when unset

    // Called after the player changes the control scheme (the level shows or hides its
    // on-screen controls).
    std::function<void()> onSchemeChanged;

    template <class V>
    void Visit(V& v) {
        v("VolumeDown", VolumeDown);
        v("VolumeUp", VolumeUp);
        v("VolumeValue", VolumeValue);
        v("SensitivityDown", SensitivityDown);
        v("SensitivityUp", SensitivityUp);
        v("SensitivityValue", SensitivityValue);
        v("InvertLook", InvertLook);
        v("InvertLookValue", InvertLookValue);
        v("SchemePrevious", SchemePrevious);
        v("SchemeNext", SchemeNext);
        v("SchemeValue", SchemeValue);
        v("QualityButtons", QualityButtons);
        v("Close", Close);
        v("Page", Page);
    }

    void Awake() override;
    void OnEnable() override { Refresh(); }

    // Steps of the rows' buttons.
    void StepVolume(int steps);
    void StepSensitivity(int steps);
    void ToggleInvertLook();
    void StepScheme(int steps);
    void ChooseQuality(int level);
    // The values shown, and the current quality's button in its pressed colour.
    void Refresh();

private:
    void Wire(const Ref<ui::Button>& button, std::function<void()> action, const char* field);
    std::vector<Vec4> qualityNormalColours_;  // by QualityButtons entry
};

}  // namespace sortie
