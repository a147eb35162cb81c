/*
 * Turns the button templates of the settings into live controls, kept by slot number in
 * ui.uiButtons and connected to the callbacks of OnScreenActions. BuildOnScreenControls runs the
 * sequence: canvas, templates, stick copies, wiring, visibility and finally the record of which
 * buttons ended up active. It leaves most of the wiring to AddButtonsEvents, which uses
 * addEventTriger for controls that react to both press and release. Slot numbers and status
 * numbers are separate index sets: slot 0, for example, is shown by status 5.
 */
#include "src/game/onscreen_controls.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "src/game/game_manager.h"
#include "src/game/helper.h"
#include "src/game/player_options.h"

namespace sortie {

namespace {

constexpr const char* kCanvasName = "UI Buttons MainObject";

// Adds a click listener to the control's button, when both exist.
void OnClick(const Ref<GameObject>& control, std::function<void()> fn) {
    // An empty function is turned away here because calling an empty std::function on a click
    // would throw.
    if (!control || !fn) return;
    if (auto* button = control->GetComponent<ui::Button>()) button->onClick.AddListener(fn);
}

void SetVisible(const Ref<GameObject>& control, bool visible) {
    if (control) control->SetActive(visible);
}

bool Status(const game::ProjectSettings& s, int index) {
    // The index is not checked, so ButtonsActivityStatuses must have at least 20 entries: 19 is
    // the highest status asked for here.
    return s.ButtonsActivityStatuses[index];
}

// A copy of a stick image under the canvas at the anchored position of the original.
GameObject* CopyStickPart(World& world, GameObject& original, Transform& canvas) {
    GameObject* copy = world.Instantiate(original, &canvas, true);
    auto* from = original.GetComponent<ui::RectTransform>();
    // Without a rect transform on both objects the copy stays where Instantiate put it.
    if (auto* to = copy->GetComponent<ui::RectTransform>(); to && from)
        to->SetAnchoredPosition(from->anchoredPosition);
    return copy;
}

}  // namespace

bool UsesOnScreenControls(const game::ProjectSettings* settings) {
    // Null settings are allowed; the control scheme alone then decides.
    return (settings && settings->mobileDebug) ||
           game::CurrentControlScheme() == game::ControlScheme::Touch;
}

bool BuildOnScreenControls(UIManager& ui, const game::ProjectSettings& settings,
                           const OnScreenActions& actions) {
    // The canvas reference doubles as the mark that the controls exist; a second pass would build
    // another set over the first.
    if (ui.UIButtonsMainObject) return false;
    // Tested before the canvas is made, so a refused call leaves nothing behind and a later call
    // can still build.
    if (settings.uiButtons.empty()) {
        Log::Warning(
            "The on-screen controls have no templates in the game's settings; none "
            "are built.",
            &ui);
        return false;
    }
    World& world = ui.gameObject().world();
    ui::Canvas* canvas = Helper::NewCanvas(kCanvasName, {1920, 1080}, &ui.transform());
    // From here on the controls count as built, even if every template turns out to be missing.
    ui.UIButtonsMainObject = &canvas->gameObject();
    Transform& root = canvas->transform();

    int missing = 0;
    // The template list may be shorter than the slots: with 10 templates, slots 10 to 16 are
    // counted as missing and left empty, so later steps have to test each slot.
    for (int i = 0; i < kOnScreenControlSlots; ++i) {
        const auto* prefab =
            i < static_cast<int>(settings.uiButtons.size()) ? settings.uiButtons[i].get() : nullptr;
        if (!prefab || !prefab->root) {
            ui.uiButtons[i].reset();
            ++missing;
            continue;
        }
        ui.uiButtons[i] = world.Instantiate(*prefab->root, &root, false);
    }
    if (missing > 0)
        Log::Warning(std::to_string(missing) +
                         " of the 17 on-screen control templates are "
                         "missing; those controls are skipped.",
                     &ui);

    // The stick parts are images only.
    for (int slot : {15, 16})
        if (GameObject* part = ui.uiButtons[slot].get())
            if (auto* button = part->GetComponent<ui::Button>()) world.DestroyImmediate(button);
    // The camera stick is copied from the movement stick after the button components were
    // destroyed at once, so the copies have none either.
    ui.moveStick = ui.uiButtons[16];
    ui.moveStickOutline = ui.uiButtons[15];
    if (ui.moveStick) ui.cameraStick = CopyStickPart(world, *ui.moveStick, root);
    if (ui.moveStickOutline)
        ui.cameraStickOutline = CopyStickPart(world, *ui.moveStickOutline, root);

    AddButtonsEvents(ui, settings, actions);

    // Pause and character switching are the game manager's, so without one these two slots stay
    // unwired and as visible as their templates.
    if (world.FindObjectOfType<GameManager>()) {
        OnClick(ui.uiButtons[9], actions.pause);
        SetVisible(ui.uiButtons[9], Status(settings, 10));
        OnClick(ui.uiButtons[12], actions.switchCharacter);
        SetVisible(ui.uiButtons[12], Status(settings, 18) && !actions.hasCharacterSync);
    }

    // Has to come last: it records the visibility that the wiring above has settled. An empty slot
    // is recorded as inactive.
    for (int i = 0; i < kOnScreenButtonSlots; ++i)
        ui.buttonsWereActive[i] = ui.uiButtons[i] && ui.uiButtons[i]->activeSelf();
    return true;
}

void AddButtonsEvents(UIManager& ui, const game::ProjectSettings& settings,
                      const OnScreenActions& actions) {
    auto& b = ui.uiButtons;
    // Click controls: slot, action, status that shows it.
    struct ClickSlot {
        int slot;
        const std::function<void()>* action;
        int status;
    };
    // The entries point into `actions` and are used only within this call. Slots 13 and 14 share
    // status 16, so both weapon buttons show or hide together.
    const ClickSlot clicks[] = {
        {0, &actions.aim, 5},
        {1, &actions.reload, 4},
        {2, &actions.changeCameraType, 11},
        {3, &actions.changeAttackMode, 19},
        {4, &actions.dropWeapon, 9},
        {8, &actions.jump, 2},
        {13, &actions.previousWeapon, 16},
        {14, &actions.nextWeapon, 16},
    };
    for (const ClickSlot& c : clicks) {
        // A control whose action is empty is still shown or hidden by its status.
        OnClick(b[c.slot], *c.action);
        SetVisible(b[c.slot], Status(settings, c.status));
    }
    OnClick(b[11], actions.pickUp);  // its visibility is left as the template has it

    if (b[5]) addEventTriger(*b[5], actions, "Attack");
    SetVisible(b[5], Status(settings, 3));

    // In hold mode the action gets true on press and false on release, with "press". In click mode
    // it gets true on every click, with "click", so the callee has to do the toggling itself.
    if (settings.PressSprintButton) {
        if (b[6]) addEventTriger(*b[6], actions, "Sprint");
    } else if (actions.sprint) {
        // The action is tested before it is wrapped, because a lambda is never empty and would
        // pass the check in OnClick. The inventory toggle below is handed over unwrapped and needs
        // no such test.
        OnClick(b[6], [sprint = actions.sprint] { sprint(true, "click"); });
    }
    SetVisible(b[6], Status(settings, 0));

    if (settings.PressCrouchButton) {
        if (b[7]) addEventTriger(*b[7], actions, "Crouch");
    } else if (actions.crouch) {
        OnClick(b[7], [crouch = actions.crouch] { crouch(true, "click"); });
    }
    SetVisible(b[7], Status(settings, 1));

    if (settings.PressInventoryButton) {
        if (b[10]) addEventTriger(*b[10], actions, "Inventory");
    } else {
        OnClick(b[10], actions.inventoryToggle);
    }
    SetVisible(b[10], Status(settings, 7));
}

void addEventTriger(GameObject& control, const OnScreenActions& actions, const std::string& type) {
    auto* trigger = control.GetComponent<ui::EventTrigger>();
    // A trigger already on the template is reused. Listeners are added and none removed, so a
    // second call for the same control would report each press twice.
    if (!trigger) trigger = control.AddComponent<ui::EventTrigger>();
    // Stays empty for an unknown type or an unset action; the listeners test it at each event.
    std::function<void(bool)> held;
    if (type == "Attack") {
        held = actions.attack;
    } else if (type == "Sprint" && actions.sprint) {
        held = [sprint = actions.sprint](bool down) { sprint(down, "press"); };
    } else if (type == "Crouch" && actions.crouch) {
        held = [crouch = actions.crouch](bool down) { crouch(down, "press"); };
    } else if (type == "Inventory") {
        held = actions.inventoryHeld;
    }
    // Each listener holds its own copy of `held`, since the local is gone by the time a finger
    // touches the control.
    trigger->AddListener(ui::EventTriggerType::PointerDown, [held](ui::PointerEventData&) {
        if (held) held(true);
    });
    trigger->AddListener(ui::EventTriggerType::PointerUp, [held](ui::PointerEventData&) {
        if (held) held(false);
    });
}

}  // namespace sortie
