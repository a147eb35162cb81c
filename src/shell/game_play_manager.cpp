/*
 * Runs one mission from loading screen to end screen, driven by named messages and a health check
 * each frame. Start resets the mission's counters, and SetPlayer finds and places the player
 * before play is revealed. Kills counted in PlayerPrefs lead to the win path, the player's death
 * to the failure path, and both end in a delayed screen. Progress and kill goals also pass through
 * PlayerPrefs, so they survive the scene loads that restart or advance the mission.
 */
#include "src/shell/game_play_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/ui_animation.h"
#include "src/character/controller.h"
#include "src/shell/scene_loader.h"
#include "src/shell/shell_keys.h"

namespace sortie::shell {
namespace {

// Lets callers switch optional scene objects without testing each reference.
void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace

void GamePlayManager::Awake() {
    RegisterMessage("_EnemyKillCount", [this](const MessageArg&) { _EnemyKillCount(); });
    RegisterMessage("AddToTotalEarning", [this](const MessageArg&) { AddToTotalEarning(); });
    RegisterMessage("_SetButtonControls", [this](const MessageArg&) { _SetButtonControls(); });
    RegisterMessage("_SetJoystickControls", [this](const MessageArg&) { _SetJoystickControls(); });
    RegisterMessage("_ToHome", [this](const MessageArg&) { _ToHome(); });
    RegisterMessage("_Restart", [this](const MessageArg&) { _Restart(); });
    RegisterMessage("_Continue", [this](const MessageArg&) { _Continue(); });
    RegisterMessage("_NextMission", [this](const MessageArg&) { _NextMission(); });
    // An argument of 0 closes the dialog; any other number opens it.
    RegisterMessage("_PauseDialogAction",
                    [this](const MessageArg& a) { _PauseDialogAction(a.intValue != 0); });
}

void GamePlayManager::Start() {
    // These three belong to a single mission and start afresh; the total earnings and the unlocked
    // episodes are left alone.
    PlayerPrefs::SetInt(kEarning, 0);
    PlayerPrefs::SetInt(kControlMode, 0);
    PlayerPrefs::SetInt(kKillCount, 0);
    _HeliPlayerPosition = Ref<GameObject>(world().FindWithTag("HeliSitPointForPlayer"));
    if (!_HeliPlayerPosition)
        Log::Warning("(GamePlayManager) no object tagged \"HeliSitPointForPlayer\"; the player "
                     "starts where the scene puts it.",
                     this);
    StartRoutine(SetPlayer());
}

Routine GamePlayManager::SetPlayer() {
    co_await Wait(kPlayerSearchDelay);
    Controller* player = world().FindObjectOfType<Controller>();
    if (!player) {
        Log::Error("(GamePlayManager) the mission has no player character.", this);
        // Leaving here keeps _Player empty, so Update finds no controller and never reports a
        // death.
        co_return;
    }
    _Player = Ref<GameObject>(&player->gameObject());
    if (GameObject* seat = _HeliPlayerPosition.get())
        player->transform().SetPosition(seat->transform().position());
    // The loading screen goes last, so the player is not seen jumping to the seat.
    SetActive(_LoadingScreen, false);
}

Controller* GamePlayManager::PlayerController() const {
    GameObject* player = _Player.get();
    return player ? player->GetComponent<Controller>() : nullptr;
}

void GamePlayManager::Update() {
    Controller* player = PlayerController();
    // Until SetPlayer has stored the player there is no controller, and a mission still loading
    // cannot count as failed.
    if (!player || player->PlayerHealth > 0 || failed_) return;
    // The failure routine starts once per death (started every frame, its waits would pile up
    // and keep forcing the time scale back to 1).
    failed_ = true;
    SetActive(_PauseDialog, false);
    PlayerPrefs::SetInt(kControlMode, 0);
    StartRoutine(CallGameOverMissionFailed());
}

Routine GamePlayManager::CallGameOverMissionFailed() {
    co_await Wait(kEndScreenDelay);
    SetActive(_MissionFailed, true);
    // A failed mission offers no way on to the next one.
    if (_NextMissionButton) _NextMissionButton->gameObject().SetActive(false);
    SetActive(_GameOverScreen, true);
    GameTime::Current().timeScale = 1;
}

void GamePlayManager::ShowKills(int kills) {
    const std::string text = std::to_string(kills);
    if (_KillCount) _KillCount->SetText(text);
    if (_GameOverKillCount) _GameOverKillCount->SetText(text);
}

void GamePlayManager::_EnemyKillCount() {
    // The count lives in PlayerPrefs, not in a field, so it relies on the reset in Start.
    const int kills = PlayerPrefs::GetInt(kKillCount) + 1;
    PlayerPrefs::SetInt(kKillCount, kills);
    ShowKills(kills);
    // The test is "at least", so with a goal of 5 the fifth kill wins and later kills come through
    // here again; SetGameOverScreen has to tolerate repeated calls.
    if (kills >= PlayerPrefs::GetInt(kLevelKillCount)) SetGameOverScreen();
}

void GamePlayManager::SetGameOverScreen() {
    SetActive(_GamePlayUI, false);
    // The unlock is written at the winning kill, so leaving during the 2-s wait keeps it.
    if (!completed_) {
        completed_ = true;
        const int unlocked = ReadClamped(kUnlockedEpisodes, 1, kEpisodes);
        const int episode = ReadClamped(kCurrentEpisode, 0, kEpisodes);
        // Taken before the unlock below is written: winning the last episode but one opens the
        // final one, yet the flag stays false and the next-mission button remains.
        allUnlockedAtWin_ = unlocked == kEpisodes;
        // Only a win in the newest open episode unlocks another: with 3 unlocked, winning episode
        // 3 makes it 4, while replaying episode 2 leaves it at 3.
        if (!allUnlockedAtWin_ && unlocked == episode)
            PlayerPrefs::SetInt(kUnlockedEpisodes, unlocked + 1);
    }
    // Further kills during the wait must not start a second countdown.
    if (gameOverPending_) return;
    gameOverPending_ = true;
    StartRoutine(CallGameOver());
}

Routine GamePlayManager::CallGameOver() {
    // This waits on game time, so pausing holds the end screen back until play resumes.
    co_await Wait(kEndScreenDelay);
    gameOverPending_ = false;
    if (allUnlockedAtWin_ && _NextMissionButton) _NextMissionButton->gameObject().SetActive(false);
    SetActive(_MissionCompleted, true);
    SetActive(_GameOverScreen, true);
}

void GamePlayManager::AddToTotalEarning() {
    // Each coin is booked twice: in the lasting total and in this mission's own count, which is
    // the one shown on screen.
    PlayerPrefs::SetInt(kTotalEarning, CoinBalance() + 1);
    const int earning = PlayerPrefs::GetInt(kEarning) + 1;
    PlayerPrefs::SetInt(kEarning, earning);
    if (_CoinText) _CoinText->SetText(std::to_string(earning));
    PlayCoinCollectAnimation();
}

void GamePlayManager::PlayCoinCollectAnimation() {
    // The animation sits on the parent of the coin text, so without a text or a parent nothing
    // plays.
    Transform* parent = _CoinText ? _CoinText->transform().parent() : nullptr;
    if (parent) PlayOn(&parent->gameObject(), "CoinsGPUIAnimation");
}

void GamePlayManager::PlayOn(GameObject* object, const char* clip) {
    // A null object or one without an animation component is passed over, so callers need not
    // check.
    if (auto* animation = object ? object->GetComponent<ui::Animation>() : nullptr)
        animation->CrossFade(clip);
}

void GamePlayManager::SetControlButtons(bool buttons) {
    // The first child of the settings object is expected to hold the two mode buttons as its
    // children 0 and 1.
    Transform* holder = _ControlSettings ? _ControlSettings->transform().GetChild(0) : nullptr;
    for (int i = 0; holder && i < 2; ++i)
        if (Transform* child = holder->GetChild(i))
            if (auto* button = child->gameObject().GetComponent<ui::Button>())
                button->interactable = (i == 0) == buttons;
    // The mode is stored even when the settings object is absent: 1 for buttons, 0 for the
    // joystick.
    PlayerPrefs::SetInt(kControlMode, buttons ? 1 : 0);
}

void GamePlayManager::_SetButtonControls() {
    SetControlButtons(true);
}

void GamePlayManager::_SetJoystickControls() {
    SetControlButtons(false);
}

void GamePlayManager::_ToHome() {
    // A pause leaves the time scale at 0, so it is put back before the scene is left.
    GameTime::Current().timeScale = 1;
    LoadWithOverlay(_LoadingScreen.get(), kMenuScene);
}

void GamePlayManager::_Restart() {
    GameTime::Current().timeScale = 1;
    SetActive(_GameOverScreen, false);
    LoadWithOverlay(_LoadingScreen.get(), kMissionScene);
}

void GamePlayManager::_Continue() {
    // Only time resumes here; hiding the dialog is the work of _PauseDialogAction.
    GameTime::Current().timeScale = 1;
}

void GamePlayManager::_NextMission() {
    // The scene switches at the end of the frame; a second press before then would skip an
    // episode.
    if (nextMissionRequested_) return;
    nextMissionRequested_ = true;
    // The upper limit makes the last episode follow itself instead of running past the end.
    const int next = std::min(ReadClamped(kCurrentEpisode, 0, kEpisodes) + 1, kEpisodes);
    PlayerPrefs::SetInt(kCurrentEpisode, next);
    // The goal must change together with the episode and before the load, since _EnemyKillCount
    // reads it in the new scene.
    PlayerPrefs::SetInt(kLevelKillCount, KillsFor(next));
    SceneManager::Current().LoadScene(kMissionScene);
}

void GamePlayManager::_PauseDialogAction(bool open) {
    GameObject* dialog = _PauseDialog.get();
    if (!dialog) return;
    Transform* first = dialog->transform().GetChild(0);
    // Each press cancels the other's pending end, so that a quick open-close never leaves the
    // game stopped without its dialog, nor a quick close-open hides the dialog while paused.
    StopRoutine(pauseOpening_);
    StopRoutine(pauseClosing_);
    // Zero marks that no routine is pending.
    pauseOpening_ = pauseClosing_ = 0;
    if (open) {
        dialog->SetActive(true);
        PlayOn(first ? &first->gameObject() : nullptr, "PauseDialogAnim");
        // The game keeps running while the dialog animates in and stops only when this routine
        // ends.
        pauseOpening_ = StartRoutine(DelayForAnimAndTimeScale());
    } else {
        PlayOn(first ? &first->gameObject() : nullptr, "PauseDialogAnim 1");
        // Closing works the other way round: time resumes at once, and the dialog stays until its
        // animation has played.
        GameTime::Current().timeScale = 1;
        pauseClosing_ = StartRoutine(DelayForAnim());
    }
}

// The dialog's animations run on real time: closing happens while the game is paused, when a
// wait of game time would never end.
Routine GamePlayManager::DelayForAnimAndTimeScale() {
    co_await WaitRealtime(kPauseAnimation);
    SetActive(_PauseDialog, true);
    GameTime::Current().timeScale = 0;
}

Routine GamePlayManager::DelayForAnim() {
    co_await WaitRealtime(kPauseAnimation);
    SetActive(_PauseDialog, false);
}

}  // namespace sortie::shell
