#pragma once
// UIGameController: the flight screen. Shows the engine readout with the restart and info
// buttons, or the info panel instead; restarting reloads the course scene "Main". `runtime` is
// the instance that woke last (cleared when it goes, so nothing reads a destroyed screen).
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace sortie {

class UIGameController final : public Behaviour {
public:
    static constexpr const char* kTypeName = "UIGameController";
    static constexpr const char* kCourseScene = "Main";
    static constexpr const char* kMenuScene = "Menu";

    Ref<ui::Text> EngineForceView;
    Ref<GameObject> RestartButton, InfoButton, InfoPanel;
    static Ref<UIGameController> runtime;

    template <class V>
    void Visit(V& v) {
        v("EngineForceView", EngineForceView);
        v("RestartButton", RestartButton);
        v("InfoButton", InfoButton);
        v("InfoPanel", InfoPanel);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowInfo() { ShowInfoPanel(true); }
    void HideInfo() { ShowInfoPanel(false); }
    void RestartGame();
    void BackToMenu();  // leaves the course for the main menu
    // The readout and its buttons exactly when !isShow, the info panel exactly when isShow.
    void ShowInfoPanel(bool isShow);
};

}  // namespace sortie
