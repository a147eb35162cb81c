/*
 * Switches between two exclusive sets of screen objects and loads scenes on request. Awake
 * publishes the instance and registers its button messages, so both are in place before Start
 * hides the info panel.
 */
#include "src/scenery/ui_game_controller.h"

#include "engine/scene/scene_manager.h"

namespace sortie {

Ref<UIGameController> UIGameController::runtime;

void UIGameController::Awake() {
    runtime = Ref<UIGameController>(this);
    // Buttons of the screen call these by name.
    RegisterMessage("ShowInfo", [this](const MessageArg&) { ShowInfo(); });
    RegisterMessage("HideInfo", [this](const MessageArg&) { HideInfo(); });
    RegisterMessage("RestartGame", [this](const MessageArg&) { RestartGame(); });
    RegisterMessage("BackToMenu", [this](const MessageArg&) { BackToMenu(); });
}

void UIGameController::Start() {
    ShowInfoPanel(false);
}

void UIGameController::OnDestroy() {
    // A newer screen may have taken over runtime by now, and clearing it then would cut that one
    // off.
    if (runtime.get() == this) runtime = {};
}

void UIGameController::RestartGame() {
    SceneManager::Current().LoadScene(kCourseScene);
}

void UIGameController::BackToMenu() {
    SceneManager::Current().LoadScene(kMenuScene);
}

void UIGameController::ShowInfoPanel(bool isShow) {
    // Each reference is tested on its own, so a screen lacking one element still switches the
    // others.
    if (EngineForceView) EngineForceView->gameObject().SetActive(!isShow);
    if (RestartButton) RestartButton->SetActive(!isShow);
    if (InfoButton) InfoButton->SetActive(!isShow);
    if (InfoPanel) InfoPanel->SetActive(isShow);
}

}  // namespace sortie
