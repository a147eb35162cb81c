// The game's screens played through in order with a fresh preference store: the splash, the
// main menu, the episode selection, a mission won and the next one unlocked, the garage.
#include "src/shell/game_play_manager.h"
#include "src/shell/game_play_manager_creater.h"
#include "src/shell/garage_manager.h"
#include "src/shell/shell_keys.h"
#include "tests/app/sortie/shell_scenes_fixture.h"

namespace sortie::test {
namespace {

using namespace shell;

using ShellFlowTest = test::ShellScenesTest;

TEST_F(ShellFlowTest, FromTheSplashThroughAWonMissionToTheGarage) {
    ASSERT_TRUE(world.System<SceneManager>().LoadScene(0));
    EXPECT_EQ(Scene(), "splash");
    Seconds(2.8f);
    EXPECT_EQ(Scene(), "splash");
    ASSERT_TRUE(RunUntilScene(kMenuScene, 1));

    world.Frame(kFrameTime);
    ASSERT_TRUE(Click("Menu UI/Buttons/Play"));
    EXPECT_FALSE(Click("Menu UI/Buttons/Play"));  // the loading overlay takes a second press
    Seconds(3.5f);
    EXPECT_EQ(Scene(), kMenuScene);  // four seconds on the loading overlay first
    ASSERT_TRUE(RunUntilScene(kEpisodeSelectionScene, 3));
    world.Frame(kFrameTime);
    EXPECT_EQ(Pref(kUnlockedEpisodes), 1);

    ASSERT_TRUE(Click("Selection UI/Episodes/Episode 1"));
    ASSERT_TRUE(RunUntilScene(kMissionScene, 3));
    EXPECT_EQ(Pref(kCurrentEpisode), 1);
    EXPECT_EQ(Pref(kLevelKillCount), 2);
    Seconds(2.5f);  // the player is set at the helicopter's seat
    auto* creater = world.FindObjectOfType<GamePlayManagerCreater>();
    ASSERT_NE(creater, nullptr);
    EXPECT_EQ(creater->activeEpisode(), 1);
    GameObject* mission = world.FindWithTag("GameController");
    ASSERT_NE(mission, nullptr);
    auto* manager = mission->GetComponent<GamePlayManager>();
    ASSERT_NE(manager->_Player.get(), nullptr);
    EXPECT_FALSE(manager->_LoadingScreen->activeSelf());

    mission->SendMessage("_EnemyKillCount");  // the kills enemies report
    mission->SendMessage("_EnemyKillCount");
    EXPECT_EQ(Pref(kUnlockedEpisodes), 2);
    Seconds(2.1f);
    EXPECT_TRUE(manager->_GameOverScreen->activeSelf());
    EXPECT_TRUE(manager->_MissionCompleted->activeSelf());

    ASSERT_TRUE(Click("Mission UI/End Screen/Next"));
    ASSERT_TRUE(RunUntilScene(kMissionScene, 1));
    world.Frame(kFrameTime);
    EXPECT_EQ(Pref(kCurrentEpisode), 2);
    EXPECT_EQ(world.FindObjectOfType<GamePlayManagerCreater>()->activeEpisode(), 2);

    PlayerPrefs::SetInt(kTotalEarning, 10000);
    ASSERT_TRUE(world.System<SceneManager>().LoadScene(kGarageScene));
    world.Frame(kFrameTime);
    world.Frame(kFrameTime);
    auto* garage = world.FindObjectOfType<Garage_Manager>();
    ASSERT_NE(garage, nullptr);
    ASSERT_TRUE(Click("Garage UI/Following"));
    EXPECT_EQ(garage->index, 1);
    ASSERT_TRUE(Click("Garage UI/Buy"));
    EXPECT_TRUE(garage->Owned(1));
    EXPECT_EQ(Pref(kTotalEarning), 0);
}

}  // namespace
}  // namespace sortie::test
