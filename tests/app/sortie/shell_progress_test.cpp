// Progress through the real screens with a preference file of the test's own: a chosen
// episode won at its target, what a completion unlocks, the failure screen, the garage's
// prices, and what survives the executable being started again or a damaged file.
#include <fstream>

#include "engine/audio/audio_listener.h"
#include "src/character/controller.h"
#include "src/shell/game_play_manager.h"
#include "src/shell/game_play_manager_creater.h"
#include "src/shell/garage_manager.h"
#include "src/shell/shell_keys.h"
#include "tests/app/sortie/run_sortie.h"
#include "tests/app/sortie/shell_scenes_fixture.h"

namespace sortie::test {
namespace {

using namespace shell;

// Plays the shell's scenes in the fixture's headless world and compares what the screens show with
// what the preference store holds. Tests write progress into the store first and load a scene
// afterwards, because the scenes take the episode, kill target and balance from there. Kills are
// sent as messages to the object tagged GameController, and simulated seconds then carry the
// mission to its end screen. For a restart, the store is closed, the executable runs on the same
// file, and the reopened store shows what that process left behind.
class ShellProgressTest : public ShellScenesTest {
protected:
    // The mission scene of the stored episode, past the wait that seats the player.
    GamePlayManager* StartMission() {
        // A null result means the scene, the tagged object or its component was not found, so
        // callers assert on it before use.
        if (!world.System<SceneManager>().LoadScene(kMissionScene)) return nullptr;
        // The extra half second puts the wait clearly past the delay, so frame rounding cannot
        // leave the player unseated.
        Seconds(GamePlayManager::kPlayerSearchDelay + 0.5f);
        GameObject* mission = world.FindWithTag("GameController");
        return mission ? mission->GetComponent<GamePlayManager>() : nullptr;
    }
    // What a dying enemy reports.
    void Kill() { world.FindWithTag("GameController")->SendMessage("_EnemyKillCount"); }
    // Runs the game executable on this test's preference file (closed meanwhile) with a
    // scripted click on `path` in `scene`.
    RunResult RunExecutable(const std::string& scene, const std::string& path) {
        // The file has one user at a time: this store lets go before the other process opens it.
        // No preference may be read until OpenPrefs below.
        ClosePrefs();
        const auto script = dir / "input.json";
        // The stream is a temporary, destroyed at the end of this statement, so the script is
        // flushed and closed before the executable reads it.
        std::ofstream(script) << nlohmann::json{
            {"frames", {{{"frame", 3}, {"click", path}}}}}.dump();
        // Ten frames of 0.02 s are 0.2 s of game time. The click at frame 3 leaves frames before
        // it for the scene to come up and frames after it for the choice to take effect.
        RunResult r = RunSortie("--headless --frames 10 --fixed-dt 0.02 --seed 1 --scene " +
                                scene + " --prefs " + PrefsFile() + " --input " + script.string());
        // Reopened whatever the exit code, so the caller's Pref calls read the values the process
        // stored.
        OpenPrefs();
        return r;
    }
};

TEST_F(ShellProgressTest, EpisodeThreeIsWonAtItsTargetAndTheUnlockSurvivesARestart) {
    PlayerPrefs::SetInt(kUnlockedEpisodes, 3);  // episodes 1 and 2 were won before
    ASSERT_TRUE(world.System<SceneManager>().LoadScene(kEpisodeSelectionScene));
    world.Frame(kFrameTime);
    // The click stores both the episode and its kill target: episode 3 asks for 4 kills, and
    // episode 4 further down asks for 5.
    ASSERT_TRUE(Click("Selection UI/Episodes/Episode 3"));
    EXPECT_EQ(Pref(kCurrentEpisode), 3);
    EXPECT_EQ(Pref(kLevelKillCount), 4);
    ASSERT_TRUE(RunUntilScene(kMissionScene, 3));
    Seconds(GamePlayManager::kPlayerSearchDelay + 0.5f);
    auto* manager = world.FindWithTag("GameController")->GetComponent<GamePlayManager>();
    EXPECT_EQ(world.FindObjectOfType<GamePlayManagerCreater>()->activeEpisode(), 3);

    // One kill short of the target of 4. The 3 s that follow outlast the end screen's 2 s delay,
    // so a win counted too early would be visible.
    for (int i = 0; i < 3; ++i) Kill();
    Seconds(3);
    EXPECT_FALSE(manager->_GameOverScreen->activeSelf()) << "three kills are not the target";
    EXPECT_EQ(Pref(kUnlockedEpisodes), 3);
    Kill();
    // No frame has run since the fourth kill, so the unlock has to be stored while the kill is
    // being handled, not when the end screen opens.
    EXPECT_EQ(Pref(kUnlockedEpisodes), 4) << "the unlock is written at the winning kill";
    // 1.9 s and then 0.2 s more bracket the end screen's delay: still hidden at 1.9 s, shown by
    // 2.1 s.
    Seconds(1.9f);
    EXPECT_FALSE(manager->_GameOverScreen->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(manager->_GameOverScreen->activeSelf());
    EXPECT_TRUE(manager->_MissionCompleted->activeSelf());
    EXPECT_FALSE(manager->_MissionFailed->activeSelf());
    EXPECT_TRUE(manager->_NextMissionButton->gameObject().activeSelf());

    // A new process on the same file finds episode 4 open and lets the player choose it.
    RunResult r = RunExecutable(kEpisodeSelectionScene, "Selection UI/Episodes/Episode 4");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Pref(kUnlockedEpisodes), 4);
    EXPECT_EQ(Pref(kCurrentEpisode), 4) << r.output;
    EXPECT_EQ(Pref(kLevelKillCount), 5);
}

TEST_F(ShellProgressTest, ACompletionUnlocksOnlyAfterTheNewestEpisode) {
    struct Case {
        int unlocked, episode;
        int unlockedAfter;
        bool nextShown;
    } cases[] = {
        {3, 3, 4, true},   // the newest episode opens the next
        {5, 2, 5, true},   // a replay opens nothing
        {8, 8, 9, true},   // the last episode opens
        {9, 9, 9, false},  // all open: no next mission
        {9, 4, 9, false},  // all open, whichever episode was played
    };
    // Every case overwrites all three preferences and reloads the mission, so nothing carries over
    // from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE("unlocked " + std::to_string(c.unlocked) + ", episode " +
                     std::to_string(c.episode));
        PlayerPrefs::SetInt(kUnlockedEpisodes, c.unlocked);
        PlayerPrefs::SetInt(kCurrentEpisode, c.episode);
        // The selection screen, which normally stores the target, is skipped here, so the test
        // stores it itself.
        PlayerPrefs::SetInt(kLevelKillCount, KillsFor(c.episode));
        GamePlayManager* manager = StartMission();
        ASSERT_NE(manager, nullptr);
        for (int i = 0; i < KillsFor(c.episode); ++i) Kill();
        Seconds(2.1f);
        Kill();  // a kill after the win changes nothing more
        // A second full delay gives any late effect of the extra kill time to appear before the
        // checks.
        Seconds(2.1f);
        EXPECT_EQ(Pref(kUnlockedEpisodes), c.unlockedAfter);
        EXPECT_TRUE(manager->_MissionCompleted->activeSelf());
        // The button follows what is open, not what was just unlocked: replaying episode 2 with 5
        // open unlocks nothing yet still offers the next mission.
        EXPECT_EQ(manager->_NextMissionButton->gameObject().activeSelf(), c.nextShown);
    }
}

TEST_F(ShellProgressTest, ThePlayersDeathShowsTheFailureScreenTwoSecondsLater) {
    PlayerPrefs::SetInt(kUnlockedEpisodes, 1);
    PlayerPrefs::SetInt(kCurrentEpisode, 1);
    PlayerPrefs::SetInt(kLevelKillCount, 2);
    GamePlayManager* manager = StartMission();
    ASSERT_NE(manager, nullptr);
    auto* player = manager->_Player->GetComponent<Controller>();
    ASSERT_NE(player, nullptr);
    // Set to 1 first so that the 0 read below is a real change and not a value that was already
    // there.
    PlayerPrefs::SetInt(kControlMode, 1);
    player->Damage(500, "Enemy", nullptr, false);
    Seconds(1.9f);
    EXPECT_FALSE(manager->_GameOverScreen->activeSelf());
    EXPECT_EQ(Pref(kControlMode), 0);
    Seconds(0.2f);
    EXPECT_TRUE(manager->_GameOverScreen->activeSelf());
    EXPECT_TRUE(manager->_MissionFailed->activeSelf());
    EXPECT_FALSE(manager->_MissionCompleted->activeSelf());
    EXPECT_FALSE(manager->_NextMissionButton->gameObject().activeSelf());
    EXPECT_EQ(Pref(kUnlockedEpisodes), 1);
    // Restart plays the same episode again.
    ASSERT_TRUE(Click("Mission UI/End Screen/Restart"));
    ASSERT_TRUE(RunUntilScene(kMissionScene, 3));
    EXPECT_EQ(Pref(kCurrentEpisode), 1);
}

TEST_F(ShellProgressTest, TheGarageSellsAtExactlyThePriceAndNotOneCoinShort) {
    ASSERT_TRUE(world.System<SceneManager>().LoadScene(kGarageScene));
    world.Frame(kFrameTime);
    auto* garage = world.FindObjectOfType<Garage_Manager>();
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ(Pref(kTotalEarning), 0);
    EXPECT_TRUE(garage->Owned(0));
    EXPECT_EQ(garage->_Curent_Auto_Price->text, "PURCHASED");
    ASSERT_TRUE(Click("Garage UI/Following"));
    EXPECT_EQ(garage->_Curent_Auto_Price->text, "10000");

    // Written behind the open garage's back: the purchase has to go by the stored balance at the
    // moment of the click.
    PlayerPrefs::SetInt(kTotalEarning, 9999);
    ASSERT_TRUE(Click("Garage UI/Buy"));
    EXPECT_FALSE(garage->Owned(1));
    EXPECT_EQ(Pref(kTotalEarning), 9999);
    ASSERT_TRUE(Click("Garage UI/Reward"));
    // The refused purchase took nothing and the reward adds 500: 9999 + 500 = 10499.
    EXPECT_EQ(Pref(kTotalEarning), 10499);
    // Exactly the price is enough: 10000 - 10000 leaves 0.
    PlayerPrefs::SetInt(kTotalEarning, 10000);
    ASSERT_TRUE(Click("Garage UI/Buy"));
    EXPECT_TRUE(garage->Owned(1));
    EXPECT_EQ(Pref(kTotalEarning), 0);
    EXPECT_EQ(garage->_Curent_Auto_Price->text, "PURCHASED");
    EXPECT_FALSE(garage->_Buy->activeSelf());
}

TEST_F(ShellProgressTest, TheSoundChoiceSurvivesARestart) {
    // The switch shows "Sound: on" and turns the sound off when pressed.
    RunResult r = RunExecutable(kMenuScene, "Menu UI/Sound/Sound On");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Pref(kSoundOff), 1);
    // This world plays the restarted game. It loads the menu only after the executable has quit,
    // so the choice can reach it only through the file.
    ASSERT_TRUE(world.System<SceneManager>().LoadScene(kMenuScene));
    world.Frame(kFrameTime);
    GameObject* toggle = world.Find("Menu UI/Sound");
    ASSERT_NE(toggle, nullptr);
    ASSERT_EQ(toggle->transform().childCount(), 2);
    GameObject& on = toggle->transform().GetChild(0)->gameObject();
    GameObject& off = toggle->transform().GetChild(1)->gameObject();
    EXPECT_FALSE(on.activeSelf());
    EXPECT_TRUE(off.activeSelf());
    // The volume belongs to this process, which the executable could not touch, so 0 shows that
    // the menu applied the stored choice.
    EXPECT_EQ(AudioListener::volume(), 0);
    ASSERT_TRUE(Click("Menu UI/Sound/Sound Off"));
    EXPECT_EQ(Pref(kSoundOff), 0);
    EXPECT_EQ(AudioListener::volume(), 1);
}

TEST_F(ShellProgressTest, ADamagedPreferenceFileIsSetAsideAndTheGameStartsFresh) {
    // Closed before the file is overwritten, so no open store is working on it. RunExecutable
    // closes again, which does nothing on an empty pointer.
    ClosePrefs();
    std::ofstream(PrefsFile()) << "not a preference store";
    RunResult r = RunExecutable(kEpisodeSelectionScene, "Selection UI/Episodes/Episode 1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("damaged"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(PrefsFile() + ".damaged-1"));
    // The replacement store starts with episode 1 open, and the scripted click in that same run
    // was already saved to it.
    EXPECT_EQ(Pref(kUnlockedEpisodes), 1);
    EXPECT_EQ(Pref(kCurrentEpisode), 1);
}

TEST_F(ShellProgressTest, ProgressOutOfRangeIsClampedInTheRealScenes) {
    PlayerPrefs::SetInt(kUnlockedEpisodes, 42);
    PlayerPrefs::SetInt(kCurrentEpisode, 42);
    // 43 fits the impossible episode 42 by the usual one kill more than its number, so the target
    // has to be worked out again from the clamped episode.
    PlayerPrefs::SetInt(kLevelKillCount, 43);
    PlayerPrefs::SetInt(kTotalEarning, -5);
    // Capturing starts before the scenes load, since the warnings come while they read the stored
    // values.
    LogCapture log;
    GamePlayManager* manager = StartMission();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(world.FindObjectOfType<GamePlayManagerCreater>()->activeEpisode(), kEpisodes);
    // The clamped values are written back to the store, not merely used for this mission.
    EXPECT_EQ(Pref(kCurrentEpisode), kEpisodes);
    EXPECT_EQ(Pref(kLevelKillCount), KillsFor(kEpisodes)) << "the target of the episode played";
    EXPECT_GE(log.Count(LogLevel::Warning, "no episode 42"), 1);

    ASSERT_TRUE(world.System<SceneManager>().LoadScene(kGarageScene));
    world.Frame(kFrameTime);
    EXPECT_EQ(world.Find("Garage UI/Balance/Value")->GetComponent<ui::Text>()->text, "0");
    EXPECT_EQ(Pref(kTotalEarning), 0);
    EXPECT_GE(log.Count(LogLevel::Warning, "TotalEarning"), 1);
}

}  // namespace
}  // namespace sortie::test
