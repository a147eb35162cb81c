/*
 * Connects the page's buttons to the setters of the player options and rewrites the displayed
 * values after each press. The page stores no option itself: a step reads the value in force,
 * works out the next one, passes it to the setter and calls Refresh, which reads everything back.
 * Awake adds the listeners and records the quality buttons' normal colours, which Refresh needs to
 * undo a highlight.
 */
#include "src/game/options_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace sortie {
namespace {

void Show(const Ref<ui::Text>& text, const std::string& value) {
    if (ui::Text* t = text.get()) t->text = value;
}

std::string Format(const char* format, double value) {
    char buffer[32];
    // snprintf cuts longer text to 31 characters and still ends it with a zero.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

void OptionsPage::Wire(const Ref<ui::Button>& button, std::function<void()> action,
                       const char* field) {
    if (ui::Button* b = button.get())
        b->onClick.AddListener(std::move(action));
    else
        Log::Warning(std::string("(Options page) <color=yellow>Missing component</color> [") +
                         field + "]: that option cannot be changed here.",
                     &gameObject());
}

void OptionsPage::Awake() {
    Wire(VolumeDown, [this] { StepVolume(-1); }, "VolumeDown");
    Wire(VolumeUp, [this] { StepVolume(1); }, "VolumeUp");
    Wire(SensitivityDown, [this] { StepSensitivity(-1); }, "SensitivityDown");
    Wire(SensitivityUp, [this] { StepSensitivity(1); }, "SensitivityUp");
    Wire(InvertLook, [this] { ToggleInvertLook(); }, "InvertLook");
    Wire(SchemePrevious, [this] { StepScheme(-1); }, "SchemePrevious");
    Wire(SchemeNext, [this] { StepScheme(1); }, "SchemeNext");
    // Close may be left unset, so it is wired without the warning that Wire gives.
    if (ui::Button* close = Close.get())
        close->onClick.AddListener([this] {
            // Page is looked up at the click, so a page assigned after Awake is respected.
            GameObject* page = Page.get();
            (page ? *page : gameObject()).SetActive(false);
        });
    qualityNormalColours_.clear();
    for (const QualityButton& entry : QualityButtons) {
        ui::Button* button = entry.Button.get();
        // A missing button still gets an entry, which keeps the indices equal to those of
        // QualityButtons; Refresh skips it and never shows the white.
        qualityNormalColours_.push_back(button ? button->colors.normalColor : Vec4(1));
        if (!button) continue;
        const int level = entry.QualityIndex;
        button->onClick.AddListener([this, level] { ChooseQuality(level); });
    }
}

// From 0.84, one step up gives round(8.4 + 1) = 9, so 0.9. At 1 it gives 1.1, which is clamped
// back to 1 here so that the setter has nothing to warn about.
void OptionsPage::StepVolume(int steps) {
    // Rounded to whole steps, so that ten presses from 0 arrive at exactly 1.
    const float v = std::round(game::Options().masterVolume / game::kVolumeStep + float(steps)) * game::kVolumeStep;
    game::SetMasterVolume(std::clamp(v, game::kMinVolume, game::kMaxVolume));
    Refresh();
}

void OptionsPage::StepSensitivity(int steps) {
    const float s = std::round(game::Options().lookSensitivity / game::kLookSensitivityStep + float(steps)) *
                    game::kLookSensitivityStep;
    game::SetLookSensitivity(std::clamp(s, game::kMinLookSensitivity, game::kMaxLookSensitivity));
    Refresh();
}

void OptionsPage::ToggleInvertLook() {
    game::SetInvertLook(!game::Options().invertLook);
    Refresh();
}

void OptionsPage::StepScheme(int steps) {
    const int n = game::kControlSchemeCount;
    // The remainder of a negative number is negative in C++, hence the added n: one step back from
    // 0 gives (-1 + 3) % 3 = 2, Touch.
    const int next = ((int(game::CurrentControlScheme()) + steps) % n + n) % n;
    // If the player had chosen nothing yet, the step starts from the device's scheme and this
    // makes the result an explicit choice.
    game::SetControlScheme(game::ControlScheme(next));
    Refresh();
    // Called after the setter, so the listener already finds the new scheme in force.
    if (onSchemeChanged) onSchemeChanged();
}

void OptionsPage::ChooseQuality(int level) {
    game::SetQuality(level);
    Refresh();
}

void OptionsPage::Refresh() {
    const game::PlayerOptions& o = game::Options();
    Show(VolumeValue, Format("%.0f%%", std::round(o.masterVolume * 100)));
    Show(SensitivityValue, Format("%.1fx", o.lookSensitivity));
    Show(InvertLookValue, o.invertLook ? "On" : "Off");
    Show(SchemeValue, game::ControlSchemeName(game::CurrentControlScheme()));
    const int current = QualitySettings::GetQualityLevel();
    // The second bound covers a Refresh that runs before Awake has recorded the colours.
    for (size_t i = 0; i < QualityButtons.size() && i < qualityNormalColours_.size(); ++i) {
        ui::Button* button = QualityButtons[i].Button.get();
        if (!button) continue;
        // The highlight overwrites the button's own normal colour, so the recorded one is the only
        // way back when another level is chosen.
        button->colors.normalColor =
            QualityButtons[i].QualityIndex == current ? button->colors.pressedColor : qualityNormalColours_[i];
        // Off and on again so that the new look is drawn at once.
        GameObject& object = button->gameObject();
        // A button that is hidden must not be turned on by the redraw.
        if (object.activeSelf()) {
            object.SetActive(false);
            object.SetActive(true);
        }
    }
}

}  // namespace sortie
