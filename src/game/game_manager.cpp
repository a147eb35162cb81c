/*
 * Brings a single-player level into being and then watches over it frame by frame. The UI is made
 * while objects wake, by the manager or earlier on behalf of a character that asks for it, and the
 * templates' characters follow in Start, when that attempt is over. Three parallel lists then hold
 * the registered characters' parts, and `CurrentCharacter` indexes them. Update works through that
 * character: switch input, menu navigation, death, then pause. A death ends in the mission's own
 * handling, in the restart menu or in a delayed reload.
 */
#include "src/game/game_manager.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "src/game/onscreen_controls.h"

namespace sortie {

void GameManager::Awake() {
    // A character that woke earlier may have made the UI through FindGameUIManager; testing the
    // attempt rather than the result keeps a failed one from logging its error twice.
    if (!uiTried_) CreateUI();
    RegisterMessage("RemoveEnemyFromScene", [this](const MessageArg& a) { RemoveEnemyFromScene(a.intValue); });
    RegisterMessage("Pause", [this](const MessageArg&) { Pause(); });
    RegisterMessage("SwitchCharacter", [this](const MessageArg&) { SwitchCharacter(); });

    GameObject* flying = world().CreateObject("Camera for switching", &transform());
    cameraForSwitching = flying->AddComponent<Camera>();
    flying->SetActive(false);
    if (Camera* level = defaultCamera.get()) level->gameObject().SetActive(false);

    // ActionPressed and the menu's stick reading use these tables, so they must be filled before
    // the first Update.
    if (projectSettings)
        game::ConvertBindings(*projectSettings, keyboardCodes_, gamepadCodes_, gamepadAxes_,
                              gamepadButtonsAxes_);
    CurrentQuality = QualitySettings::GetQualityLevel();
    WarnIfNoSharedZones();
    StartRoutine(EnemySpawner());

    if (sortie::UIManager* ui = CurrentUIManager.get()) {
        // ActivateAll comes first, or it could turn the two pages hidden next back on.
        ui->SinglePlayerGame.ActivateAll();
        ui_groups::HideAll(ui->SinglePlayerGame.PauseMainObject, ui->SinglePlayerGame.OptionsMainObject);
    }
    WireMenuButtons();
}

bool GameManager::CreateUI() {
    // Set before anything can fail, so that a missing template counts as tried and later callers
    // do not attempt it again.
    uiTried_ = true;
    if (CurrentUIManager) return true;  // made already, for a character that woke first
    GameObject* instance =
        UIManager && UIManager->root ? world().Instantiate(*UIManager->root) : nullptr;
    // Under the template's own name, so that the menus' paths ("Game UI/Canvas/...") reach it.
    if (instance) instance->SetName(UIManager->root->name());
    sortie::UIManager* ui =
        instance ? instance->GetComponentInChildren<sortie::UIManager>(true) : nullptr;
    if (!ui) {
        Log::Error("UI Manager was not be loaded.", this);
        return false;
    }
    CurrentUIManager = ui;
    ui->HideAllMultiplayerRoomUI();
    ui->CharacterUI.Inventory.ActivateAll();
    ui->CharacterUI.DisableAll();
    ui->CharacterUI.ActivateAll();
    return true;
}

void GameManager::Start() {
    CreateCharacters();
}

void GameManager::CreateCharacters() {
    if (Characters.empty()) {
        // A level may place its player by hand: the manager then serves the controlled one.
        bool placed = false;
        // Only the first character already in control is registered, at index 0, which is the
        // default of `CurrentCharacter`. If characters are placed but none is active, the lists
        // stay empty without an error and Update does nothing.
        for (Component* c : world().FindObjectsOfType<Component>()) {
            auto* link = dynamic_cast<GameCharacterLink*>(c);
            placed |= link != nullptr;
            if (!link || !link->IsActiveCharacter()) continue;
            controllers.push_back(Ref<Component>(c));
            inventoryManager.push_back(Ref<Component>(link->InventoryComponent()));
            cameraController.push_back(Ref<Component>(link->CameraRigComponent()));
            break;
        }
        if (!placed) Log::Error("Game Manager hasn't any character.", this);
        return;
    }
    const bool touch = UsesOnScreenControls(projectSettings.get());
    for (size_t i = 0; i < Characters.size(); ++i) {
        const Helper::CharacterInGameManager& entry = Characters[i];
        if (!entry.characterPrefab || !entry.characterPrefab->root) {
            Log::Error("(Game Manager) [Characters] entry " + std::to_string(i) +
                           " has no character template; it is skipped.",
                       this);
            // A skipped entry leaves no gap in the lists: if entry 0 has no template, the
            // character of entry 1 becomes index 0. Indexes into `controllers` therefore need not
            // match those of `Characters`.
            continue;
        }
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        if (SpawnZone* zone = entry.spawnZone.get()) {
            position = zone->SpawnPosition(world().random());
            rotation = zone->SpawnRotation();
        }
        GameObject* created = world().Instantiate(*entry.characterPrefab->root, position, rotation);
        created->SetName(entry.characterPrefab->root->name());
        GameCharacterLink* link = FindLink<GameCharacterLink>(*created);
        if (!link) {
            Log::Error("(Game Manager) The template of [Characters] entry " + std::to_string(i) +
                           " is no playable character (no Controller).",
                       created);
            continue;
        }
        // The first character created is the controlled one, also when an earlier entry had
        // no template, so that a level always starts with someone in control.
        const bool first = controllers.empty();
        // The three lists grow together so that one index finds the same character in each, even
        // if the inventory or camera rig is null.
        controllers.push_back(Ref<Component>(dynamic_cast<Component*>(link)));
        inventoryManager.push_back(Ref<Component>(link->InventoryComponent()));
        cameraController.push_back(Ref<Component>(link->CameraRigComponent()));
        link->SetActiveCharacter(first);
        link->ShowInventoryCanvas(first);
        link->SetListening(first);
    }
    if (controllers.empty()) Log::Error("Game Manager hasn't any character.", this);
    if (touch) ShowOnScreenControls(true);
    if (sortie::UIManager* ui = CurrentUIManager.get()) {
        const bool several = controllers.size() > 1;
        if (GameObject* control = ui->uiButtons[12].get()) control->SetActive(several);
        ui->buttonsWereActive[12] = several;
    }
    CurrentCharacter = 0;
}

// Gives null for an index outside the list as well as for an empty reference, so callers need to
// test only one pointer.
GameCharacterLink* GameManager::CharacterLink(int index) const {
    if (index < 0 || index >= int(controllers.size())) return nullptr;
    Component* c = controllers[size_t(index)].get();
    return c ? dynamic_cast<GameCharacterLink*>(c) : nullptr;
}

GameCharacterLink* GameManager::CurrentCharacterLink() const {
    return CharacterLink(CurrentCharacter);
}

GameObject* GameManager::Mission() const {
    GameObject* mission = world().FindWithTag("GameController");
    return mission && mission != &gameObject() ? mission : nullptr;
}

void GameManager::ShowOnScreenControls(bool on) const {
    if (sortie::UIManager* ui = CurrentUIManager.get())
        if (GameObject* controls = ui->UIButtonsMainObject.get()) controls->SetActive(on);
}

void GameManager::Update() {
    // Taken before the switch below, so the health check in this frame still concerns the
    // character that was in control when it began.
    GameCharacterLink* current = CurrentCharacterLink();
    // A player placed in the scene by hand (no Characters entries) is served as well.
    if (controllers.empty() || !current || !current->InventoryComponent()) return;

    if (!isPause && ActionPressed(game::Actions::SwitchCharacter)) SwitchCharacter();
    PollDeviceKind();
    // Must run before the death check returns, because the death menu is also answered here.
    NavigateMenuWithGamepad();

    if (current->Health() <= 0) {
        HandleDeath(*current);
        return;
    }
    sortie::UIManager* ui = CurrentUIManager.get();
    GameObject* wheel = ui ? ui->CharacterUI.Inventory.MainObject.get() : nullptr;
    const bool wheelOpen = wheel && wheel->activeInHierarchy();
    if (UsePause && ActionPressed(game::Actions::Pause) && !wheelOpen) Pause();
}

void GameManager::HandleDeath(GameCharacterLink&) {
    // A mission shows its own failure screen and restarts from there; reloading here would
    // take the level away before that screen could show.
    if (Mission()) return;
    sortie::UIManager* ui = CurrentUIManager.get();
    // The restart menu needs both the pause option and a Restart button; lacking either, the level
    // reloads by itself.
    if (!UsePause || !ui || !ui->SinglePlayerGame.Restart) {
        if (!restartPending_) StartRoutine(FastRestart());
        return;
    }
    ui_groups::ShowAll(ui->SinglePlayerGame.Restart, ui->SinglePlayerGame.PauseMainObject,
                       ui->SinglePlayerGame.Exit);
}

Routine GameManager::FastRestart() {
    restartPending_ = true;  // one reload, not one more per frame of the wait
    co_await Wait(kRestartDelay);
    RestartLevel();
}

void GameManager::RestartLevel() {
    world().time().timeScale = 1;  // the reloaded level must not start paused
    // A mission that accepts `_Restart` takes over completely; if the message returns false, the
    // scene is loaded again from its path.
    if (GameObject* mission = Mission(); mission && mission->SendMessage("_Restart")) return;
    SceneManager& scenes = SceneManager::Current();
    const std::string path = scenes.activeScene().path;
    if (path.empty() || !scenes.LoadScene(path))
        Log::Error("(Game Manager) The level could not be reloaded.", this);
}

bool GameManager::ActionPressed(game::ActionSlots action) {
    // Awake fills the binding tables only from settings, so without them no action can count as
    // pressed.
    if (!projectSettings) return false;
    const game::BindingView bindings{keyboardCodes_, gamepadCodes_, gamepadButtonsAxes_, axisLatches_};
    return game::ActionPressed(*projectSettings, bindings, action);
}

// Gives an empty reference when no manager is found or its UI could not be made; a failed attempt
// is not repeated.
Ref<UIManager> FindGameUIManager(World& world) {
    GameManager* manager = world.FindObjectOfType<GameManager>();
    if (!manager) return {};
    // Objects of one scene wake in file order: a character may wake before its manager, and
    // then the manager makes its UI now rather than leave the character without one.
    if (!manager->uiTried()) manager->CreateUI();
    return manager->CurrentUIManager;
}

}  // namespace sortie
