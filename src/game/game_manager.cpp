#include "src/game/game_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sortie {

void GameManager::Awake() {
    if (!uiTried_) CreateUI();
}

bool GameManager::CreateUI() {
    uiTried_ = true;
    if (CurrentUIManager) return true;  // made already, for a character that woke first
    GameObject* instance =
        UIManager && UIManager->root ? world().Instantiate(*UIManager->root) : nullptr;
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

Ref<UIManager> FindGameUIManager(World& world) {
    GameManager* manager = world.FindObjectOfType<GameManager>();
    if (!manager) return {};
    // Objects of one scene wake in file order: a character may wake before its manager, and
    // then the manager makes its UI now rather than leave the character without one.
    if (!manager->uiTried()) manager->CreateUI();
    return manager->CurrentUIManager;
}

}  // namespace sortie
