#include "src/game/game_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sortie {

void GameManager::Awake() {
    CreateUI();
}

bool GameManager::CreateUI() {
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
    return manager ? manager->CurrentUIManager : Ref<UIManager>();
}

}  // namespace sortie
