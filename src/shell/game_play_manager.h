#pragma once
// GamePlayManager: runs a mission. It counts kills toward the episode's target in the
// preference store, shows the completion screen 2 s after the target is reached (unlocking
// the next episode) or the failure screen 2 s after the player dies, counts coins, and answers
// the pause and end-screen buttons.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace sortie {
class Controller;
}

namespace sortie::shell {

class GamePlayManager final : public Behaviour {
public:
    static constexpr const char* kTypeName = "GamePlayManager";
    static constexpr float kEndScreenDelay = 2;  // seconds of game time
    static constexpr float kPlayerSearchDelay = 2;
    static constexpr float kPauseAnimation = 1;  // seconds of real time

    Ref<GameObject> _Player;
    Ref<GameObject> _HeliPlayerPosition;
    Ref<GameObject> _PauseDialog, _LoadingScreen;
    Ref<ui::Text> _CoinText;
    Ref<GameObject> _ControlSettings;
    Ref<ui::Text> _GameOverEarningText;
    Ref<GameObject> _GameOverScreen, _MissionCompleted, _MissionFailed;
    Ref<ui::Text> _KillCount, _GameOverKillCount;
    Ref<ui::Button> _HomeButton, _RestartButton, _NextMissionButton;
    Ref<GameObject> _GamePlayUI, _PauseMenu;

    template <class V>
    void Visit(V& v) {
        v("_Player", _Player);
        v("_HeliPlayerPosition", _HeliPlayerPosition);
        v("_PauseDialog", _PauseDialog);
        v("_LoadingScreen", _LoadingScreen);
        v("_CoinText", _CoinText);
        v("_ControlSettings", _ControlSettings);
        v("_GameOverEarningText", _GameOverEarningText);
        v("_GameOverScreen", _GameOverScreen);
        v("_MissionCompleted", _MissionCompleted);
        v("_MissionFailed", _MissionFailed);
        v("_KillCount", _KillCount);
        v("_GameOverKillCount", _GameOverKillCount);
        v("_HomeButton", _HomeButton);
        v("_RestartButton", _RestartButton);
        v("_NextMissionButton", _NextMissionButton);
        v("_GamePlayUI", _GamePlayUI);
        v("_PauseMenu", _PauseMenu);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

    // A dying enemy reports its kill.
    void _EnemyKillCount();
    // One collected coin.
    void AddToTotalEarning();
    // Cross-fades "CoinsGPUIAnimation" on the coin counter's parent.
    void PlayCoinCollectAnimation();
    void SetGameOverScreen();
    void _SetButtonControls();
    void _SetJoystickControls();
    void _ToHome();
    void _Restart();
    void _Continue();
    void _NextMission();
    void _PauseDialogAction(bool open);

    bool completed() const { return completed_; }
    bool failed() const { return failed_; }

private:
    Routine SetPlayer();
    Routine CallGameOver();
    Routine CallGameOverMissionFailed();
    Routine DelayForAnim();
    Routine DelayForAnimAndTimeScale();
    void ShowKills(int kills);
    void SetControlButtons(bool buttons);
    void PlayOn(GameObject* object, const char* clip);
    Controller* PlayerController() const;

    bool completed_ = false;  // the target was reached (the unlock is already written)
    bool failed_ = false;     // the failure routine started (once per death)
    bool gameOverPending_ = false;
    RoutineId pauseOpening_ = 0, pauseClosing_ = 0;  // the pause dialog's pending ends
    bool nextMissionRequested_ = false;  // _NextMission asked for the next episode's scene
    bool allUnlockedAtWin_ = false;  // every episode was open before the win: no next mission
};

}  // namespace sortie::shell
