#pragma once
// GameManager: runs a single-player level. At creation it instantiates the level's UI from
// its template and prepares the UI groups (characters created in the level take that UI),
// makes the camera for switching, starts the enemy spawner and wires the pause menu. On its
// first frame it creates the playable characters from its templates. Each frame it reads the
// switch and pause input, navigates the menus with the gamepad and reacts to the controlled
// character's death: the mission's failure path when the scene has one (an object tagged
// "GameController"), else the restart offered in the pause menu or a reload 1 s later.
//
// Files: game_manager.cpp (creation, characters, the frame, death), game_manager_spawner.cpp,
// game_manager_pause.cpp (pause, options, quality, the gamepad), game_manager_switch.cpp.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"
#include "engine/scene/prefab.h"
#include "engine/ui/sprite.h"
#include "src/game/game_character_link.h"
#include "src/game/action_polling.h"
#include "src/game/game_manager_records.h"
#include "src/game/project_settings.h"
#include "src/game/ui_manager.h"

namespace sortie {

class GameManager final : public Behaviour {
public:
    static constexpr const char* kTypeName = "GameManager";
    // Menu button looks by slot: 0 Exit, 1 Restart, 2 Resume, 3 Options, 4 every graphics
    // button, 5 OptionsBack.
    static constexpr int kMenuLooks = 6;

    std::vector<Ref<SpawnZone>> EnemiesSpawnZones;
    std::vector<Helper::EnemyInGameManager> Enemies;
    std::vector<Helper::CharacterInGameManager> Characters;
    std::shared_ptr<Prefab> UIManager;        // the UI template, instantiated at creation
    Ref<sortie::UIManager> CurrentUIManager;  // the instantiated UI
    int inspectorTab = 0;
    int CurrentCharacter = 0;  // index of the controlled character
    int LastCharacter = 0;     // the previous one during a switch
    int CurrentQuality = 0;
    // The created characters' Controller, InventoryManager and camera rig, by index.
    std::vector<Ref<Component>> controllers, inventoryManager, cameraController;
    bool UsePause = false;  // else a dead character restarts the level at once
    bool selectMenuItemWithGamepad = false;
    bool isPause = false, isOptions = false;
    bool cameraFlyingStep1 = false, cameraFlyingStep2 = false;
    bool switchingCamera = false;
    bool gamepadInput = false;  // the gamepad (not the mouse) was used last
    int _quantity = 0;          // no use
    int currentMenuItem = 0, currentOptionsMenuItem = 0;
    std::shared_ptr<game::ProjectSettings> projectSettings;
    Ref<Camera> cameraForSwitching;
    Ref<Camera> defaultCamera;
    std::array<Vec4, kMenuLooks> normButtonsColors{};
    std::array<std::shared_ptr<ui::Sprite>, kMenuLooks> normButtonsSprites{};
    float _timeout = 0;      // no use
    bool setbutton = false;  // no use

    template <class V>
    void Visit(V& v) {
        v("EnemiesSpawnZones", EnemiesSpawnZones);
        v("Enemies", Enemies);
        v("Characters", Characters);
        v("UIManager", UIManager);
        v("inspectorTab", inspectorTab);
        v("UsePause", UsePause);
        v("projectSettings", projectSettings);
        v("defaultCamera", defaultCamera);
    }

    static constexpr float kRestartDelay = 1;        // seconds of game time after a death
    static constexpr float kHighFlightDistance = 25;  // metres between characters
    static constexpr float kArrivalTolerance = 0.2f;  // metres, and degrees per Euler angle
    static constexpr float kApexTolerance = 0.1f;     // metres per axis

    // Creation: the UI from its template ("UI Manager was not be loaded." without one) and
    // its groups prepared, the camera for switching, the quality level, the enemy spawner
    // and the pause menu's buttons.
    void Awake() override;
    // First frame: the characters from the templates.
    void Start() override;
    void Update() override;

    // Opens or closes the pause menu; the game's time stops while it is open.
    void Pause();
    // Hands control to the next created character with a camera flight.
    void SwitchCharacter();
    void OptionsMenu();
    void OptionsBackEvent();
    // Applies quality level `index` to the engine and marks its button.
    void SetQuality(int index);
    // An enemy of entry `index` died; an index outside the table (an enemy placed in the
    // scene) changes no count.
    void RemoveEnemyFromScene(int index);
    // The pause page and the options page shown or hidden.
    void ChangeUIVisability(bool mainUI, bool optionsUI);
    // The control scheme in force applied to the level: the on-screen controls built and
    // shown (after the pause) with Touch, hidden otherwise.
    void ApplyControlScheme();
    // Every menu button given its normal look; the current quality's button its pressed one.
    void DeactivateAllButtons();
    // Reloads the level: through the mission's restart when the scene has one.
    void RestartLevel();
    // One step of the enemy spawner for every entry; dt in seconds (game_manager_spawner.cpp).
    void SpawnStep(float dt);

    // The character being controlled, or null.
    GameCharacterLink* CurrentCharacterLink() const;
    GameCharacterLink* CharacterLink(int index) const;

    // Instantiates the UI template into CurrentUIManager and prepares its groups; false
    // (with the error) when there is no template or it has no UIManager.
    bool CreateUI();
    bool uiTried() const { return uiTried_; }  // CreateUI ran (made the UI or reported why not)

private:
    void CreateCharacters();
    void WireMenuButtons();
    void PollDeviceKind();
    void NavigateMenuWithGamepad();
    void HandleDeath(GameCharacterLink& character);
    // The scene's mission (the object tagged "GameController"), which owns the failure path.
    GameObject* Mission() const;
    void ShowOnScreenControls(bool on) const;
    Routine EnemySpawner();
    // The entry takes a random zone of EnemiesSpawnZones rather than its own.
    static bool DrawsSharedZone(const Helper::EnemyInGameManager& entry);
    // "There are not any spawn zone ..." once, when an entry draws from an empty shared list.
    void WarnIfNoSharedZones();
    Routine FastRestart();
    Routine CameraFlight();
    bool FlightStep(float dt);  // one frame of the flight; true on arrival
    // An action of the game's settings pressed this frame on keyboard or gamepad.
    bool ActionPressed(game::ActionSlots action);
    Vec2 GamepadMenuAxes() const;

    bool uiTried_ = false;
    bool restartPending_ = false;  // the level reload has been asked for
    bool warnedNoZones_ = false;   // the missing shared spawn zones were reported
    bool confirmHeld_ = false;     // the gamepad's confirm button was down last frame
    std::array<KeyCode, kKeyboardSlots> keyboardCodes_{};
    std::array<KeyCode, kGamepadSlots> gamepadCodes_{};
    std::array<std::string, kGamepadAxisSlots> gamepadAxes_{};
    std::array<std::string, kGamepadSlots> gamepadButtonsAxes_{};
    std::array<bool, kGamepadSlots> axisLatches_{};
};

// The UI of the scene's game manager (active ones only), or empty: a character created in a
// single-player level takes it as its UIManager.
Ref<UIManager> FindGameUIManager(World& world);

}  // namespace sortie
