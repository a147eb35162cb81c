// The pause menu and its options page: opening and closing with the game's time, the quality
// buttons, the buttons' looks, and choosing and confirming items with the gamepad.
#include <cmath>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "src/game/game_manager.h"
#include "src/game/player_options.h"
#include "src/game/onscreen_controls.h"
#include "src/game/options_page.h"

namespace sortie {
namespace {

// Slots of the two normal-look arrays, so each must stay below `kMenuLooks`; all quality buttons
// share `kGraphics`.
constexpr int kExit = 0, kRestart = 1, kResume = 2, kOptions = 3, kGraphics = 4, kOptionsBack = 5;
constexpr int kLastMainItem = 2;           // 0 restart/resume, 1 options, 2 exit
constexpr float kStickAtEnd = 0.4f;        // how near full deflection moves the selection
constexpr float kStickCentre = 0.1f;       // back at the centre: the next move is accepted
constexpr KeyCode kConfirm = KeyCode::Joystick1Button1;

void Look(ui::Button* button, bool pressed) {
    if (!button) return;
    if (pressed)
        Helper::ChangeColor(button, button->colors.pressedColor, button->spriteState.pressedSprite);
    else
        Helper::ChangeColor(button, button->colors.highlightedColor, button->spriteState.highlightedSprite);
}

}  // namespace

void GameManager::WireMenuButtons() {
    sortie::UIManager* ui = CurrentUIManager.get();
    if (!ui) return;
    UIHelper::singlePlayerGame& menu = ui->SinglePlayerGame;
    auto wire = [this](const Ref<ui::Button>& button, int slot, std::function<void()> action) {
        UIHelper::MangeButtons(button.get(), std::move(action), normButtonsColors[size_t(slot)],
                               normButtonsSprites[size_t(slot)]);
    };
    wire(menu.Exit, kExit, [] { Application::Quit(); });
    wire(menu.Restart, kRestart, [this] { RestartLevel(); });
    wire(menu.Resume, kResume, [this] { Pause(); });
    wire(menu.Options, kOptions, [this] { OptionsMenu(); });
    wire(menu.OptionsBack, kOptionsBack, [this] { OptionsBackEvent(); });
    for (const UIHelper::singlePlayerGame::GraphicsButtons& entry : menu._GraphicsButtons) {
        // Copied so that each button's action keeps its own level after the loop has moved on.
        const int level = entry.QualityIndex;
        wire(entry.Button, kGraphics, [this, level] { SetQuality(level); });
    }
    if (auto* page = ui->gameObject().GetComponentInChildren<OptionsPage>(true))
        page->onSchemeChanged = [this] { ApplyControlScheme(); };
}

void GameManager::ApplyControlScheme() {
    if (UsesOnScreenControls(projectSettings.get())) {
        if (GameCharacterLink* c = CurrentCharacterLink()) c->BuildTouchControls();
        // During a pause the controls stay hidden; closing the menu shows them through
        // ChangeUIVisability.
        ShowOnScreenControls(!isPause);
    } else {
        ShowOnScreenControls(false);
    }
    if (isPause && game::CurrentControlScheme() == game::ControlScheme::Gamepad) gamepadInput = true;
}

void GameManager::Pause() {
    // Flipped first because ChangeUIVisability reads `isPause` to decide on the on-screen
    // controls.
    isPause = !isPause;
    // Closing from the options page also leaves that page, so the next opening starts at the main
    // one.
    if (!isPause) isOptions = false;
    if (GameCharacterLink* c = CurrentCharacterLink()) c->SetPaused(isPause);
    // A gamepad player's menu opens on the gamepad's selection, without waiting for the stick.
    if (isPause && game::CurrentControlScheme() == game::ControlScheme::Gamepad) {
        gamepadInput = true;
        if (GameCharacterLink* c = CurrentCharacterLink()) c->SetCursorInPause(false);
    }
    ChangeUIVisability(isPause, false);
    world().time().timeScale = isPause ? 0.0f : 1.0f;
}

void GameManager::ChangeUIVisability(bool mainUI, bool optionsUI) {
    DeactivateAllButtons();
    sortie::UIManager* ui = CurrentUIManager.get();
    if (!ui) return;
    UIHelper::singlePlayerGame& menu = ui->SinglePlayerGame;
    auto show = [](bool on, auto&... members) {
        if (on)
            ui_groups::ShowAll(members...);
        else
            ui_groups::HideAll(members...);
    };
    // Restart is not in this group because it belongs to the death menu, where HandleDeath shows
    // it.
    show(mainUI, menu.PauseMainObject, menu.Exit, menu.Resume, menu.Options);
    show(optionsUI, menu.OptionsMainObject, menu.OptionsBack);
    for (const auto& entry : menu._GraphicsButtons) show(optionsUI, entry.Button);
    if (UsesOnScreenControls(projectSettings.get())) ShowOnScreenControls(!isPause);
}

void GameManager::OptionsMenu() {
    isOptions = !isOptions;
    ChangeUIVisability(!isOptions, isOptions);
}

void GameManager::OptionsBackEvent() {
    isOptions = false;
    ChangeUIVisability(true, false);
}

void GameManager::SetQuality(int index) {
    game::SetQuality(index);
    // The level is read back from the engine rather than taken from `index`, and before the
    // buttons are restyled, because DeactivateAllButtons marks the one that matches
    // `CurrentQuality`.
    CurrentQuality = QualitySettings::GetQualityLevel();
    DeactivateAllButtons();
}

void GameManager::DeactivateAllButtons() {
    sortie::UIManager* ui = CurrentUIManager.get();
    if (!ui) return;
    UIHelper::singlePlayerGame& menu = ui->SinglePlayerGame;
    const std::pair<const Ref<ui::Button>*, int> plain[] = {
        {&menu.Exit, kExit}, {&menu.Restart, kRestart}, {&menu.Resume, kResume},
        {&menu.Options, kOptions}, {&menu.OptionsBack, kOptionsBack}};
    for (auto [button, slot] : plain)
        Helper::ChangeColor(button->get(), normButtonsColors[size_t(slot)], normButtonsSprites[size_t(slot)]);
    for (const auto& entry : menu._GraphicsButtons) {
        ui::Button* button = entry.Button.get();
        if (!button) continue;
        if (entry.QualityIndex == CurrentQuality)
            Look(button, true);
        else
            Helper::ChangeColor(button, normButtonsColors[kGraphics], normButtonsSprites[kGraphics]);
        // Off and on again so that the new look is drawn at once.
        GameObject& object = button->gameObject();
        // The button's own flag is kept, not its visibility in the hierarchy: a button under a
        // closed page may be on itself, and must stay on for when the page opens.
        const bool shown = object.activeSelf();
        object.SetActive(false);
        object.SetActive(shown);
    }
}

// Slots 0 and 2 add up to x, slots 1 and 3 plus one extra axis to y, so movement and camera axes
// both steer the menu. The sum can pass 1, as with 1 + 1 = 2; NavigateMenuWithGamepad normalises
// it.
Vec2 GameManager::GamepadMenuAxes() const {
    auto axis = [this](int slot) {
        const std::string& name = gamepadAxes_[size_t(slot)];
        // An axis without a name counts as centred and is not looked up.
        return name.empty() ? 0.0f : Input::GetAxis(name);
    };
    return {axis(0) + axis(2), axis(1) + axis(3) + Input::GetAxis("Gamepad 8th axis")};
}

void GameManager::PollDeviceKind() {
    GameCharacterLink* current = CurrentCharacterLink();
    const Vec2 stick = GamepadMenuAxes();
    if (stick.x + stick.y != 0) {
        gamepadInput = true;
        if (current) current->SetCursorInPause(false);
    }
    // Checked after the stick, so the mouse wins when both move in one frame.
    if (Input::GetAxisRaw("Mouse X") != 0 || Input::GetAxisRaw("Mouse Y") != 0) {
        if (gamepadInput) DeactivateAllButtons();
        if (current) current->SetCursorInPause(true);
        gamepadInput = false;
    }
}

void GameManager::NavigateMenuWithGamepad() {
    GameCharacterLink* current = CurrentCharacterLink();
    const bool dead = current && current->Health() <= 0;
    // The death menu is answered too: a dead character cannot pause, and a gamepad player
    // must still be able to restart.
    const bool deathMenu = dead && UsePause && !Mission();
    sortie::UIManager* ui = CurrentUIManager.get();
    if (!(isPause || deathMenu) || !gamepadInput || !ui) {
        // Forgets a press cut short by leaving the menu, so that the next opening with the button
        // up does not begin with a confirmation.
        confirmHeld_ = false;
        return;
    }
    UIHelper::singlePlayerGame& menu = ui->SinglePlayerGame;
    const int graphicsCount = int(menu._GraphicsButtons.size());

    Vec2 v = GamepadMenuAxes();
    // Only the direction counts from here: a push of (0, 0.3) becomes (0, 1). The length test
    // avoids dividing by zero at rest.
    if (const float length = std::sqrt(v.x * v.x + v.y * v.y); length > 0) v /= length;
    int& item = isOptions ? currentOptionsMenuItem : currentMenuItem;
    // One item past the quality buttons is Back: with 3 levels, items 0 to 2 choose a level and 3
    // goes back.
    const int last = isOptions ? graphicsCount : kLastMainItem;
    // After normalising, y above 0.6 counts as a push, so a diagonal of (1, 1), about 0.71, still
    // moves. The flag allows one step per push until y is back near 0; the ends do not wrap.
    if (std::fabs(v.y - 1) < kStickAtEnd && !selectMenuItemWithGamepad) {
        DeactivateAllButtons();
        selectMenuItemWithGamepad = true;
        item = std::min(item + 1, last);
    } else if (std::fabs(v.y + 1) < kStickAtEnd && !selectMenuItemWithGamepad) {
        DeactivateAllButtons();
        selectMenuItemWithGamepad = true;
        item = std::max(item - 1, 0);
    } else if (std::fabs(v.y) < kStickCentre) {
        selectMenuItemWithGamepad = false;
    }

    const bool held = Input::GetKey(kConfirm);
    // True for the one frame in which the button comes up; while it is down the item only shows
    // its pressed look.
    const bool released = confirmHeld_ && !held;
    confirmHeld_ = held;
    if (isOptions) {
        // Also covers an empty quality list, where item 0 is Back, and keeps the index below in
        // range.
        if (item >= graphicsCount) {
            Look(menu.OptionsBack.get(), held);
            if (released) OptionsBackEvent();
            return;
        }
        const auto& entry = menu._GraphicsButtons[size_t(item)];
        // The current level's button is left with the pressed look DeactivateAllButtons gave it,
        // or it would turn to highlighted while confirm is up.
        if (entry.QualityIndex != CurrentQuality) Look(entry.Button.get(), held);
        if (released) SetQuality(entry.QualityIndex);
        return;
    }
    switch (item) {
        case 0:
            // Item 0 stands for Restart after a death and for Resume in a pause, so both buttons
            // take the look and `dead` picks the action.
            Look(menu.Restart.get(), held);
            Look(menu.Resume.get(), held);
            if (released) dead ? RestartLevel() : Pause();
            break;
        case 1:
            Look(menu.Options.get(), held);
            if (released) OptionsMenu();
            break;
        default:
            Look(menu.Exit.get(), held);
            if (released) Application::Quit();
            break;
    }
}

}  // namespace sortie
