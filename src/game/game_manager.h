#pragma once
// GameManager: runs a single-player level. At creation it instantiates the level's UI from
// its template and prepares the UI groups; characters created in the level take that UI
// (CurrentUIManager). Character spawning, the enemy spawner, the pause menu and the
// character switch join with the rest of the single-player game.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/scene/prefab.h"
#include "engine/ui/sprite.h"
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

    // Creation: the UI from its template ("UI Manager was not be loaded." without one) and
    // the UI groups prepared: match screens hidden, every wheel element active, the
    // character display hidden and shown again.
    void Awake() override;

    // Instantiates the UI template into CurrentUIManager and prepares its groups; false
    // (with the error) when there is no template or it has no UIManager.
    bool CreateUI();
    bool uiTried() const { return uiTried_; }  // CreateUI ran (made the UI or reported why not)

private:
    bool uiTried_ = false;
};

// The UI of the scene's game manager (active ones only), or empty: a character created in a
// single-player level takes it as its UIManager.
Ref<UIManager> FindGameUIManager(World& world);

}  // namespace sortie
