// A mission's kills, completion, unlocks, failure and pause.
#include "engine/core/time.h"
#include "src/shell/game_play_manager.h"
#include "src/shell/game_play_manager_creater.h"
#include "src/shell/shell_keys.h"
#include "tests/src/shell/shell_fixture.h"

namespace sortie::test {
namespace {

using namespace shell;

class MissionTest : public ShellTest {
protected:
    // The preferences are written before the manager exists, because it starts from them in the
    // frame at the end. The screen's references must be assigned before that frame too.
    void Start(int episode, int unlocked) {
        PlayerPrefs::SetInt(kCurrentEpisode, episode);
        PlayerPrefs::SetInt(kLevelKillCount, KillsFor(episode));
        PlayerPrefs::SetInt(kUnlockedEpisodes, unlocked);
        // The end screen and both banners start hidden, while the next button is active under its
        // hidden parent. A button found inactive later was switched off by the manager.
        endScreen = Object("End Screen", nullptr, false);
        completed = Object("Completed", endScreen, false);
        failedBanner = Object("Failed", endScreen, false);
        next = Object("Next", endScreen)->AddComponent<ui::Button>();
        kills = TextObject("Kills");
        manager = Object("Mission")->AddComponent<GamePlayManager>();
        manager->_GameOverScreen = endScreen;
        manager->_MissionCompleted = completed;
        manager->_MissionFailed = failedBanner;
        manager->_NextMissionButton = next;
        manager->_KillCount = kills;
        world.Frame(kFrame);
    }
    void Kill(int n) {
        for (int i = 0; i < n; ++i) manager->_EnemyKillCount();
    }
    // Each object reports just its own flag, so the screen and the banner inside it are both
    // checked.
    bool EndScreenShown() { return endScreen->activeSelf() && completed->activeSelf(); }

    GameObject *endScreen = nullptr, *completed = nullptr, *failedBanner = nullptr;
    ui::Button* next = nullptr;
    ui::Text* kills = nullptr;
    GamePlayManager* manager = nullptr;
};

// Completion and the unlock happen at the deciding kill; only the end screen waits. The samples at
// 1.9 s and 2.1 s bracket the two-second delay.
TEST_F(MissionTest, TheTargetBringsTheEndScreenTwoSecondsLaterAndUnlocksAtTheKill) {
    Start(3, 3);
    Kill(3);
    EXPECT_FALSE(manager->completed());
    EXPECT_EQ(kills->text, "3");
    Kill(1);  // episode 3 needs 4
    EXPECT_TRUE(manager->completed());
    EXPECT_EQ(Pref(kUnlockedEpisodes), 4);  // already written: leaving now keeps it
    Seconds(1.9f);
    EXPECT_FALSE(EndScreenShown());
    Seconds(0.2f);
    EXPECT_TRUE(EndScreenShown());
    EXPECT_TRUE(next->gameObject().activeSelf());
    // A kill after completion must not run the unlock again, which would take progress from 4 to
    // 5; the wait lets a repeated delayed step show itself.
    Kill(1);  // a late kill unlocks nothing more
    Seconds(2.1f);
    EXPECT_EQ(Pref(kUnlockedEpisodes), 4);
}

TEST_F(MissionTest, UnlocksFollowTheNewestEpisodeOnly) {
    struct Case {
        int episode, unlocked, after;
        bool nextShown;
    };
    // The unlock moves only when the episode played equals the newest one open, and it stops at 9.
    // The next button depends on progress after the mission, so replaying episode 4 with 9 open
    // hides it.
    const Case cases[] = {
        {1, 1, 2, true},  // the newest: the next opens
        {2, 5, 5, true},  // a replay unlocks nothing
        {8, 8, 9, true},  // the eighth opens the last
        {9, 9, 9, false}, // no next mission after the last
        {4, 9, 9, false}, // everything open: no next button, whichever episode
    };
    for (const Case& c : cases) {
        // Removes the previous mission's objects; Start then overwrites the three preferences that
        // carry over between cases.
        world.ClearScene();
        Start(c.episode, c.unlocked);
        Kill(KillsFor(c.episode));
        Seconds(2.1f);
        EXPECT_EQ(Pref(kUnlockedEpisodes), c.after) << "episode " << c.episode;
        EXPECT_EQ(next->gameObject().activeSelf(), c.nextShown) << "episode " << c.episode;
    }
}

// Both presses come without a frame between them. Counting each would move from episode 3 to 5,
// but the stored result must be episode 4 with its target of 5 kills.
TEST_F(MissionTest, NextMissionMovesToTheFollowingEpisodeAndItsTarget) {
    Start(3, 4);
    manager->_NextMission();
    manager->_NextMission();  // a second press before the scene switches skips nothing
    EXPECT_EQ(Pref(kCurrentEpisode), 4);
    EXPECT_EQ(Pref(kLevelKillCount), 5);
}

// The control mode is set to 1 first so that the reset at start is visible. Each coin raises the
// mission's earnings and the balance together: two coins give 2, and 40 + 2 = 42.
TEST_F(MissionTest, StartResetsTheMissionKeysAndCoinsGoStraightToTheBalance) {
    PlayerPrefs::SetInt(kControlMode, 1);
    PlayerPrefs::SetInt(kTotalEarning, 40);
    Start(1, 1);
    EXPECT_EQ(Pref(kControlMode), 0);
    EXPECT_EQ(Pref(kKillCount), 0);
    manager->AddToTotalEarning();
    manager->AddToTotalEarning();
    EXPECT_EQ(Pref(kEarning), 2);
    EXPECT_EQ(Pref(kTotalEarning), 42);
}

// Opening ends by setting the time scale to 0. If closing were timed in game time it would then
// never finish, so it has to run on real time.
TEST_F(MissionTest, ClosingThePauseEndsWhileTheGameIsStopped) {
    Start(1, 1);
    GameObject* dialog = Object("Pause Dialog", nullptr, false);
    Object("Panel", dialog);
    manager->_PauseDialog = dialog;
    manager->_PauseDialogAction(true);
    Seconds(1.2f);
    EXPECT_EQ(GameTime::Current().timeScale, 0.0f);
    EXPECT_TRUE(dialog->activeSelf());
    manager->_PauseDialogAction(false);
    Seconds(1.2f);  // real time passes though game time is stopped
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(GameTime::Current().timeScale, 1.0f);
}

// Opening and closing both finish after a delay, so a new request has to cancel the one still
// pending. Otherwise the older one would complete later and leave the dialog and the time scale in
// the wrong state.
TEST_F(MissionTest, AQuickOpenAndCloseOfThePauseLeavesTheGameRunning) {
    Start(1, 1);
    GameObject* dialog = Object("Pause Dialog", nullptr, false);
    Object("Panel", dialog);
    manager->_PauseDialog = dialog;
    manager->_PauseDialogAction(true);
    Seconds(0.5f);
    manager->_PauseDialogAction(false);  // before the opening has stopped the game
    // Long enough for the abandoned opening to have stopped the game, had it still been pending.
    Seconds(1.5f);
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_EQ(GameTime::Current().timeScale, 1.0f);

    // The dialog is already hidden here; closing it again starts another delayed hide for the
    // reopening to override.
    manager->_PauseDialogAction(false);
    Seconds(0.5f);
    manager->_PauseDialogAction(true);  // reopened before the closing has hidden it
    Seconds(1.5f);
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(GameTime::Current().timeScale, 0.0f);
    manager->_PauseDialogAction(false);
    Seconds(1.2f);
}

}  // namespace
}  // namespace sortie::test

namespace sortie::test {
namespace {

// A valid episode leaves the stored target alone, so case 3 still reads 0. A clamped one replaces
// it: 42 becomes episode 9 with 10 kills, and -5 becomes episode 1 with 2.
TEST_F(ShellTest, TheStoredEpisodeTurnsOnItsChildAndABadOneIsClamped) {
    struct Case {
        int stored, storedTarget, active, target;
    };
    // A clamped episode brings its own target, whatever target was stored beside it.
    const Case cases[] = {{3, 0, 3, 0}, {0, 0, 1, 2}, {42, 43, 9, 10}, {-5, 0, 1, 2}, {0, 7, 1, 2}};
    for (const Case& c : cases) {
        world.ClearScene();
        // The store outlives the scene, so a target written in one case would otherwise be read in
        // the next.
        prefs.DeleteAll();
        PlayerPrefs::SetInt(shell::kCurrentEpisode, c.stored);
        // A target of 0 in the table means the key is left out, and reading it then gives 0.
        if (c.storedTarget) PlayerPrefs::SetInt(shell::kLevelKillCount, c.storedTarget);
        GameObject* episodes = Object("Episodes");
        for (int i = 0; i < 9; ++i) Object("Episode", episodes, false);
        auto* creater = episodes->AddComponent<shell::GamePlayManagerCreater>();
        world.Frame(kFrame);
        EXPECT_EQ(creater->activeEpisode(), c.active) << c.stored;
        // Episodes count from 1 and children from 0; the children all start inactive, so the
        // component turned this one on.
        EXPECT_TRUE(episodes->transform().GetChild(c.active - 1)->gameObject().activeSelf());
        EXPECT_EQ(Pref(shell::kLevelKillCount), c.target) << c.stored;
    }
}

}  // namespace
}  // namespace sortie::test
