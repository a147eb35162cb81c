// The character's input: the bindings converted at activation, the key, gamepad and stick
// reading of each frame, and the on-screen controls it builds on touch screens.
#include "src/character/controller.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "src/character/locomotion.h"
#include "src/game/action_polling.h"
#include "src/game/game_manager.h"
#include "src/game/onscreen_controls.h"
#include "src/game/virtual_stick.h"

namespace sortie {
namespace {

// The characters that take their UI from `ui`.
std::vector<Controller*> CharactersOf(World& world, const Ref<Component>& ui) {
    std::vector<Controller*> out;
    for (Controller* c : world.FindObjectsOfType<Controller>())
        if (c->UIManager.get() == ui.get() && !c->isMultiplayerCharacter) out.push_back(c);
    return out;
}

// The on-screen controls are built once per UI manager and shared by every character that
// uses it, so each touch acts on the character of that UI that is active at the time, not on
// the one that built them (which may have been switched away from, or be gone).
OnScreenActions CharacterActions(World& w, const Ref<Component>& ui, bool hasCharacterSync) {
    World* world = &w;  // the controls live in this world, so it outlives them
    auto active = [world, ui]() -> Controller* {
        for (Controller* c : CharactersOf(*world, ui))
            if (c->ActiveCharacter && c->isActiveAndEnabled()) return c;
        return nullptr;
    };
    OnScreenActions a;
    a.jump = [active] {
        if (Controller* c = active()) c->Jump();
    };
    a.sprint = [world, ui, active](bool on, const std::string& type) {
        // A finger lifting may end a hold that began on another character.
        if (type == "press" && !on)
            for (Controller* c : CharactersOf(*world, ui)) c->onScreenSprintHeld = false;
        Controller* c = active();
        if (!c) return;
        if (type == "press") c->onScreenSprintHeld = on;
        c->Sprint(on, type);
    };
    a.crouch = [active](bool on, const std::string& type) {
        if (Controller* c = active()) c->Crouch(on, type);
    };
    a.changeCameraType = [active] {
        if (Controller* c = active()) c->ChangeCameraType();
    };
    // The inventory's controls join with the inventory.
    a.pause = [world] {
        if (GameManager* manager = world->FindObjectOfType<GameManager>()) manager->Pause();
    };
    a.switchCharacter = [world] {
        if (GameManager* manager = world->FindObjectOfType<GameManager>()) manager->SwitchCharacter();
    };
    a.hasCharacterSync = hasCharacterSync;
    return a;
}

}  // namespace

void Controller::BuildTouchControls() {
    auto* ui = UIManager.As<sortie::UIManager>().get();
    if (!ui || !projectSettings || !UsesOnScreenControls(projectSettings.get()) ||
        ui->UIButtonsMainObject)
        return;
    BuildOnScreenControls(*ui, *projectSettings,
                          CharacterActions(world(), UIManager, static_cast<bool>(CharacterSync)));
}

void Controller::ConvertBindings() {
    if (!projectSettings) {
        _keyboardCodes.fill(KeyCode::None);
        _secondKeyboardCodes.fill(KeyCode::None);
        _gamepadCodes.fill(KeyCode::None);
        _gamepadAxes.fill({});
        _gamepadButtonsAxes.fill({});
        return;
    }
    game::ConvertBindings(*projectSettings, _keyboardCodes, _gamepadCodes, _gamepadAxes,
                          _gamepadButtonsAxes);
    game::ConvertSecondKeys(*projectSettings, _secondKeyboardCodes);
}

game::BindingView Controller::Bindings() {
    return {_keyboardCodes, _gamepadCodes, _gamepadButtonsAxes, hasAxisButtonPressed,
            &_secondKeyboardCodes};
}

void Controller::PollSprintAndCrouch() {
    if (!projectSettings) return;
    const game::ProjectSettings& s = *projectSettings;
    const game::BindingView b = Bindings();

    if (s.PressSprintButton) {
        // The on-screen sprint control held down counts as the key held.
        const bool onScreen =
            onScreenSprintHeld && s.ButtonsActivityStatuses[size_t(game::Actions::Sprint.status)];
        Sprint(game::ActionHeld(s, b, game::Actions::Sprint) || onScreen, "press");
    } else if (game::ActionPressed(s, b, game::Actions::Sprint)) {
        Sprint(true, "click");
    }

    if (s.PressCrouchButton) {
        if (game::ActionHeld(s, b, game::Actions::Crouch)) {
            if (!activateCrouch) {
                if (isSprint) StopSprinting();
                Crouch(true, "press");
                crouchTimeOut = false;
                deactivateCrouch = false;
                activateCrouch = true;
                StartCrouchLock();
            }
        } else if (!deactivateCrouch && crouchTimeOut) {
            Crouch(false, "press");
        }
    } else if (game::ActionPressed(s, b, game::Actions::Crouch) && crouchTimeOut) {
        if (isSprint) StopSprinting();
        Crouch(true, "click");
        crouchTimeOut = false;
        StartCrouchLock();
    }
}

void Controller::ReadMovementKeys() {
    // Forward, right, backward, left: the order the keys add up in.
    const std::pair<game::ActionSlots, Vec3> keys[] = {
        {game::Actions::MoveForward, vec3::forward},
        {game::Actions::MoveRight, vec3::right},
        {game::Actions::MoveBackward, vec3::back},
        {game::Actions::MoveLeft, vec3::left},
    };
    const game::BindingView b = Bindings();
    for (const auto& [slots, direction] : keys) {
        // Either key of the slot (WASD or the arrows) moves; both held move no faster.
        const game::SlotKeys key = game::ReadSlotKeys(b, slots.keyboard);
        if (key.down) {
            SetAnimBool("MoveButtonHasPressed", false);
            clickMoveButton = true;
        }
        if (key.held) {
            directionVector += direction;
            hasMoveButtonPressed = true;
        }
        if (key.up) {
            // The frame a key goes up still moves the character.
            clickMoveButton = false;
            directionVector += direction;
            if (!GetAnimBool("Move")) SetAnimBool("MoveButtonHasPressed", true);
        }
    }
}

void Controller::RunMovementStick() {
    auto* ui = UIManager.As<sortie::UIManager>().get();
    const int range = projectSettings ? projectSettings->StickRange : 0;
    if (MobileJoystick(StickKind::Controller, CurrentStickFrame(world()),
                       ui ? ui->moveStick.get() : nullptr,
                       ui ? ui->moveStickOutline.get() : nullptr, touchId, range,
                       MobileTouchPointA, MobileTouchPointB, MobileMoveStickDirection)) {
        if (!GetAnimBool("Move")) SetAnimBool("MoveButtonHasPressed", true);
        hasMoveButtonPressed = true;
    }
}

void Controller::LocomotionInput(float frameTime) {
    directionVector = vec3::zero;
    Animator* a = anim.get();
    if (isPause) {
        if (a) {
            a->SetFloat("Horizontal", 0, 0.3f, frameTime);
            a->SetFloat("Vertical", 0, 0.3f, frameTime);
        }
    } else {
        hasMoveButtonPressed = false;
        const bool touchScreen =
            Input::touchSupported() || (projectSettings && projectSettings->mobileDebug);
        auto axis = [](const std::string& name) {
            return name.empty() ? 0.0f : Input::GetAxis(name);
        };
        const float gamepadX = axis(_gamepadAxes[game::AxisSlots::MoveRight]);
        const float gamepadY = axis(_gamepadAxes[game::AxisSlots::MoveForward]);
        if (touchScreen) {
            // The on-screen stick sets hasMoveButtonPressed and "MoveButtonHasPressed" itself.
            RunMovementStick();
            directionVector = {MobileMoveStickDirection.x, 0, MobileMoveStickDirection.y};
        } else if (std::abs(gamepadX) > 0.1f || std::abs(gamepadY) > 0.1f) {
            if (!GetAnimBool("Move")) SetAnimBool("MoveButtonHasPressed", true);
            hasMoveButtonPressed = true;
            const bool invertX = projectSettings && projectSettings->invertAxes[0];
            const bool invertY = projectSettings && projectSettings->invertAxes[1];
            directionVector = {invertX ? -gamepadX : gamepadX, 0, invertY ? -gamepadY : gamepadY};
        } else {
            ReadMovementKeys();
        }
        SetAnimBool("PressMoveAxis", hasMoveButtonPressed);

        UpdateNoise(frameTime);
        CheckCollisionVector = directionVector * 100.0f;

        if (!CanMove) {
            SetAnimFloat("Horizontal", 0);
            SetAnimFloat("Vertical", 0);
        } else if (hasMoveButtonPressed &&
                   TypeOfCamera == CharacterHelper::CameraType::ThirdPerson) {
            if (a) {
                a->SetFloat("Horizontal", directionVector.x, 0.5f, frameTime);
                a->SetFloat("Vertical", directionVector.z, 0.5f, frameTime);
            }
        } else {
            SetAnimFloat("Horizontal", directionVector.x);
            SetAnimFloat("Vertical", directionVector.z);
        }
    }

    MoveVector = {GetAnimFloat("Horizontal"), 0, GetAnimFloat("Vertical")};

    if (GameObject* rig = thisCamera.get()) {
        const Vec3 input = transform().TransformDirection(
            {-directionVector.x, directionVector.y, directionVector.z});
        angleBetweenCharacterAndCamera = Helper::AngleBetween(input, rig->transform().forward());
        SetAnimFloat("Angle", angleBetweenCharacterAndCamera);
    }

    bool moving = false;
    if (hasMoveButtonPressed) {
        if (std::abs(MoveVector.x) > 0.2f || std::abs(MoveVector.z) > 0.2f) {
            SetAnimBool("MoveButtonHasPressed", false);
            SetAnimBool("Move", true);
            pressButtonTimeout = 0;
            clickMoveButton = false;
            moving = true;
        }
    } else {
        SetAnimBool("Move", false);
    }
    if (!moving && clickMoveButton) pressButtonTimeout += frameTime;

    // The third-person camera draws back while the character moves, further when sprinting.
    if (CameraRigLink* rig = CameraRig(); rig && SmoothCameraWhenMoving)
        rig->EaseMovementDistance(
            Locomotion::CameraMovementDistanceTarget(GetAnimBool("Move"), isSprint, isCrouch),
            frameTime * 3);

    ClassifyMoveDirection();
}

}  // namespace sortie
