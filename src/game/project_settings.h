#pragma once
// The game's settings asset: input bindings per action (keyboard, gamepad button or axis),
// which actions are enabled, hold or toggle modes, the on-screen control templates, the names
// of the footstep sets and the online loadout rule. Every character refers to it.
//
// It is distinct from the engine's project settings (engine/scene/project_settings.h) and is
// loaded as an asset of type "GameProjectSettings" from its own JSON file (for example
// content/settings/game.json), whose keys are the field names below. Enumerations are stored
// as their integer values.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/serde.h"
#include "engine/scene/prefab.h"
#include "src/game/binding_codes.h"

namespace sortie::game {

struct ProjectSettings {
    static constexpr const char* kAssetType = "GameProjectSettings";
    std::string assetPath;

    // The gamepad stick that points at inventory-wheel slots.
    enum class Stick { MovementStick = 0, CameraStick = 1 };  // axes 0 and 1 / 2 and 3

    // Defaults are those of a freshly created asset (every key on the left mouse button);
    // Standard() gives the bindings the game ships with.
    std::array<Helper::GamepadAxes, kGamepadAxisSlots> GamepadAxes =
        Filled<kGamepadAxisSlots>(Helper::GamepadAxes::XAxis);
    std::array<Helper::GamepadCodes, kGamepadSlots> GamepadCodes =
        Filled<kGamepadSlots>(Helper::GamepadCodes::JoystickButton0);
    std::array<Helper::AxisButtonValue, kGamepadSlots> AxisButtonValues =
        Filled<kGamepadSlots>(Helper::AxisButtonValue::Plus);
    std::array<Helper::KeyBoardCodes, kKeyboardSlots> KeyBoardCodes =
        Filled<kKeyboardSlots>(Helper::KeyBoardCodes::LeftMouseButton);
    // A second key for each keyboard slot, the way rebinding screens offer one (the arrows
    // beside WASD); None where an action has one key only.
    std::array<Helper::KeyBoardCodes, kKeyboardSlots> SecondKeyBoardCodes =
        Filled<kKeyboardSlots>(Helper::KeyBoardCodes::None);
    std::array<bool, kKeyboardSlots> ButtonsActivityStatuses = Filled<kKeyboardSlots>(true);
    bool PressSprintButton = false;     // sprint held (true) or toggled by a click (false)
    bool PressCrouchButton = false;     // crouch held or toggled
    bool PressInventoryButton = false;  // inventory wheel held open or toggled
    bool mobileDebug = false;           // behave as on a touch screen on any platform
    // Templates of the 17 on-screen controls (slots in the on-screen controls' builder);
    // empty in a fresh asset.
    std::vector<std::shared_ptr<Prefab>> uiButtons;
    std::vector<std::string> CharacterTags{"Character"};  // names of the characters' step sets
    std::vector<std::string> EnemiesTags{"Enemy"};        // names of the enemies' step sets
    float CubesSize = 10;                                 // size of the IK adjustment markers
    Helper::CubeSolid CubeSolid = Helper::CubeSolid::Wire;
    // Settings-editor bookkeeping.
    std::string oldScenePath;
    std::string oldSceneName;
    int tab = 0;
    // Weapons offered in online loadouts (the weapon-slot pairs join with the lobby).
    bool useAllWeapons = false;
    std::vector<int> weaponsIndices;
    Stick _Stick = Stick::MovementStick;
    std::array<bool, kGamepadAxisSlots> invertAxes = Filled<kGamepadAxisSlots>(false);
    int StickRange = 0;  // radius of the on-screen sticks, screen pixels; 0 in a fresh asset

    // The bindings the game ships with: WASD and the arrows, mouse, Shift, C, Space, V, R, Q/E,
    // Tab, Esc on
    // a desktop and a standard gamepad layout (see project_settings.cpp).
    static ProjectSettings Standard();

    template <class V>
    void Visit(V& v) {
        v("GamepadAxes", GamepadAxes);
        v("GamepadCodes", GamepadCodes);
        v("AxisButtonValues", AxisButtonValues);
        v("KeyBoardCodes", KeyBoardCodes);
        v("SecondKeyBoardCodes", SecondKeyBoardCodes);
        v("ButtonsActivityStatuses", ButtonsActivityStatuses);
        v("PressSprintButton", PressSprintButton);
        v("PressCrouchButton", PressCrouchButton);
        v("PressInventoryButton", PressInventoryButton);
        v("mobileDebug", mobileDebug);
        v("uiButtons", uiButtons);
        v("CharacterTags", CharacterTags);
        v("EnemiesTags", EnemiesTags);
        v("CubesSize", CubesSize);
        v("CubeSolid", CubeSolid);
        v("oldScenePath", oldScenePath);
        v("oldSceneName", oldSceneName);
        v("tab", tab);
        v("useAllWeapons", useAllWeapons);
        v("weaponsIndices", weaponsIndices);
        v("_Stick", _Stick);
        v("invertAxes", invertAxes);
        v("StickRange", StickRange);
    }

private:
    template <size_t N, class T>
    static std::array<T, N> Filled(T value) {
        std::array<T, N> a;
        a.fill(value);
        return a;
    }
};

struct GameSettingsLoadResult {
    std::shared_ptr<ProjectSettings> settings;  // never null: defaults where the file failed
    std::vector<std::string> errors;            // each names the file and the field
    bool ok() const { return errors.empty(); }
};

// Reads settings from JSON over the defaults of a fresh asset. Asset references (uiButtons)
// load through the asset database.
GameSettingsLoadResult ParseGameSettings(const Json& json, const std::string& displayName);
GameSettingsLoadResult LoadGameSettingsFile(const std::string& file, const std::string& path);

// Registers the "GameProjectSettings" loader with the asset database (idempotent).
void RegisterGameSettingsLoader();

}  // namespace sortie::game
